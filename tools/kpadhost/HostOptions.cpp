/*
 * Turns the argument list into a HostOptions: the command first, then the plug-in bundle, then
 * options in any order. parseHostOptions takes words from an ArgumentReader and gives each option
 * to parseOption, which draws the option's value from the same reader. Small parsers check the
 * form and range of single values, and checkCombination judges the result as a whole once all
 * words are read. The first failure stops the parsing with a message in `error`, and the options
 * may be partly filled by then. The rules that pick a file for an instance and the usage text are
 * here too.
 */
#include "HostOptions.h"

namespace kpadhost
{
namespace
{
// Accepts 1 to 12 decimal digits with an optional leading minus and surrounding spaces; both ends
// of the range are allowed. The digit limit keeps the number well inside 64 bits, so the
// conversion can't overflow before the range is tested. "-5" can pass, while "+5", "1.5" and an
// empty text fail. `result` is overwritten even when the range test fails.
bool parseInteger (const juce::String& text, juce::int64 low, juce::int64 high, juce::int64& result)
{
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 12)
        return false;

    result = trimmed.getLargeIntValue();
    return result >= low && result <= high;
}

// The character filter refuses words and units, so "nan", "inf" and "48k" fail before conversion,
// while exponents pass: "4.8e4" gives 48000. Both ends of the range are allowed.
bool parseReal (const juce::String& text, double low, double high, double& result)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;

    result = trimmed.getDoubleValue();
    return result >= low && result <= high;
}

/** "[K:]id=value" with an optional instance number K. */
bool parseParameterRequest (const juce::String& text, bool isText, ParameterRequest& request)
{
    const auto equals = text.indexOfChar ('=');

    // Refuses a missing sign (-1) as well as an empty key (0). The split is at the first equals
    // sign, so "mix=a=b" has the value "a=b". The value is not trimmed, unlike the key.
    if (equals <= 0)
        return false;

    auto key = text.substring (0, equals).trim();
    request.value = text.substring (equals + 1);
    request.isText = isText;
    // Zero stands for a request without an instance number; given numbers start at 1, so the two
    // can't be confused.
    request.instance = 0;

    // Only the key is searched, so a colon inside the value does no harm. In "2:mix=0.5" the key
    // part is "2:mix", which splits into instance 2 and key "mix". A key with a colon must begin
    // with a number from 1 to 64, so ":mix=1" is refused.
    const auto colon = key.indexOfChar (':');

    if (colon >= 0)
    {
        juce::int64 instance = 0;

        if (! parseInteger (key.substring (0, colon), 1, 64, instance))
            return false;

        request.instance = (int) instance;
        key = key.substring (colon + 1).trim();
    }

    request.key = key;
    return key.isNotEmpty();
}

// Walks the argument list once, front to back. parseHostOptions and parseOption share one reader,
// so a word taken as a value is not seen again as an option. It holds a reference, so the list
// must outlive it, and next() leaves the test for the end to its callers.
class ArgumentReader
{
public:
    explicit ArgumentReader (const juce::StringArray& a) : args (a) {}

    bool atEnd() const                     { return index >= args.size(); }
    juce::String next()                    { return args[index++]; }

    // Takes the next word as it stands, even one that starts with a dash, which lets
    // --window-origin accept "-10,20". At the end of the list it sets the error and leaves
    // `result` alone.
    bool value (const juce::String& option, juce::String& result, juce::String& error)
    {
        if (atEnd())
        {
            error = option + " needs a value";
            return false;
        }

        result = next();
        return true;
    }

private:
    const juce::StringArray& args;
    int index = 0;
};

juce::File fileFromArgument (const juce::String& path)
{
    // An absolute path comes back as itself; a relative one is resolved against the working
    // directory.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** "K:file" gives instance K its own file; anything else is every instance's file. */
bool parseInstanceFile (const juce::String& text, InstanceFiles& files)
{
    const auto colon = text.indexOfChar (':');

    // Only a prefix made wholly of digits counts as an instance number, so "2:a.wav" belongs to
    // instance 2 while "C:/a.wav" and "take:1.wav" stay ordinary paths. The test for a colon past
    // the first character is needed because an empty prefix would pass containsOnly.
    if (colon > 0 && text.substring (0, colon).containsOnly ("0123456789"))
    {
        juce::int64 instance = 0;

        // A numeric prefix settles that an instance is meant, so "0:a.wav", "65:a.wav" and "2:"
        // are errors and don't fall through to the common file.
        if (! parseInteger (text.substring (0, colon), 1, 64, instance) || colon == text.length() - 1)
            return false;

        // A second file for the same instance replaces the first, just as the common file below is
        // replaced.
        files.own[(int) instance] = fileFromArgument (text.substring (colon + 1));
        return true;
    }

    files.common = fileFromArgument (text);
    return true;
}

/** "x,y" in screen pixels. */
bool parsePoint (const juce::String& text, juce::Point<int>& point)
{
    const auto comma = text.indexOfChar (',');
    juce::int64 x = 0, y = 0;

    // `point` is written only after both halves parse, so a failure leaves the caller's position
    // unchanged. Negative coordinates are allowed.
    if (comma <= 0 || ! parseInteger (text.substring (0, comma), -100000, 100000, x)
        || ! parseInteger (text.substring (comma + 1), -100000, 100000, y))
        return false;

    point = { (int) x, (int) y };
    return true;
}

// Handles one option in three stages: switches return before a value is read, then one word is
// taken for whatever remains, then the branch with the matching name converts and stores it. A new
// switch therefore belongs above needValue() and an option with a value below it. An unknown name
// is found only after its value was taken, so as the last word it is reported as needing a value.
bool parseOption (const juce::String& option, ArgumentReader& reader, HostOptions& options, juce::String& error)
{
    juce::String text;
    juce::int64 whole = 0;
    double real = 0.0;

    auto needValue = [&] { return reader.value (option, text, error); };
    // Returns false each time, so it can follow `||` or a `return` and both set the message and
    // end the parse.
    auto fail = [&] (const juce::String& message) { error = option + ": " + message; return false; };

    if (option == "--mono")          { options.monoMain = true; return true; }
    if (option == "--stopped")       { options.transport = TransportMode::stopped; return true; }
    if (option == "--no-playhead")   { options.transport = TransportMode::none; return true; }
    if (option == "--no-editors")    { options.openEditors = false; return true; }

    if (! needValue())
        return false;

    if (option == "--in")            return parseInstanceFile (text, options.inputs) || fail ("[instance:]file expected, got '" + text + "'");
    if (option == "--state-in")      return parseInstanceFile (text, options.statesIn) || fail ("[instance:]file expected, got '" + text + "'");
    if (option == "--state-out")     return parseInstanceFile (text, options.statesOut) || fail ("[instance:]file expected, got '" + text + "'");
    if (option == "--out")           { options.output = fileFromArgument (text); return true; }
    if (option == "--sidechain")     { options.sidechain = fileFromArgument (text); return true; }
    if (option == "--control")       { options.controlFile = fileFromArgument (text); return true; }

    if (option == "--seconds")
    {
        if (! parseReal (text, 0.05, 3600.0, real)) return fail ("0.05..3600 seconds expected, got '" + text + "'");
        options.seconds = real;
        return true;
    }

    if (option == "--window-origin")
    {
        if (! parsePoint (text, options.windowOrigin)) return fail ("x,y expected, got '" + text + "'");
        return true;
    }

    if (option == "--window")
    {
        const auto colon = text.indexOfChar (':');
        juce::Point<int> position;

        if (colon <= 0 || ! parseInteger (text.substring (0, colon), 1, 64, whole) || ! parsePoint (text.substring (colon + 1), position))
            return fail ("K:x,y expected, got '" + text + "'");

        // Stored only once number and position have both parsed: "2:640,0" puts the window of
        // instance 2 at x 640, y 0.
        options.windowPositions[(int) whole] = position;
        return true;
    }

    if (option == "--reopen")
    {
        if (! parseInteger (text, 0, 100000, whole)) return fail ("a count 0..100000 expected, got '" + text + "'");
        options.reopenCycles = (int) whole;
        return true;
    }

    if (option == "--reopen-ms")
    {
        if (! parseInteger (text, 1, 60000, whole)) return fail ("1..60000 ms expected, got '" + text + "'");
        options.reopenIntervalMs = (int) whole;
        return true;
    }

    if (option == "--block")
    {
        if (! parseInteger (text, 1, 65536, whole)) return fail ("block size 1..65536 expected, got '" + text + "'");
        options.blockSize = (int) whole;
        return true;
    }

    if (option == "--rate")
    {
        if (! parseReal (text, 8000.0, 768000.0, real)) return fail ("sample rate 8000..768000 expected, got '" + text + "'");
        options.sampleRate = real;
        return true;
    }

    if (option == "--tempo")
    {
        if (! parseReal (text, 1.0, 999.0, real)) return fail ("tempo 1..999 expected, got '" + text + "'");
        options.bpm = real;
        return true;
    }

    if (option == "--play-from")
    {
        if (! parseInteger (text, 0, (juce::int64) 1 << 40, whole)) return fail ("sample position expected, got '" + text + "'");
        // --play-from, --stopped and --no-playhead share this one field, so the last of them on
        // the command line wins. A later --stopped still keeps the start position stored below.
        options.transport = TransportMode::playing;
        options.startSample = whole;
        return true;
    }

    if (option == "--instances")
    {
        if (! parseInteger (text, 1, 64, whole)) return fail ("1..64 instances expected, got '" + text + "'");
        options.instances = (int) whole;
        return true;
    }

    if (option == "--tail")
    {
        if (! parseInteger (text, 0, 10000000, whole)) return fail ("frame count expected, got '" + text + "'");
        options.tailFrames = (int) whole;
        return true;
    }

    if (option == "--sidechain-layout")
    {
        if (! parseSidechainMode (text, options.sidechainMode)) return fail ("off, mono or stereo expected, got '" + text + "'");
        // Records that the layout was chosen, so that an explicit "off" isn't turned into stereo
        // by parseHostOptions when a sidechain file is given.
        options.sidechainModeGiven = true;
        return true;
    }

    if (option == "--format")
    {
        if (text == "float")      options.outputFormat = SampleFormat::float32;
        else if (text == "int24") options.outputFormat = SampleFormat::int24;
        else return fail ("float or int24 expected, got '" + text + "'");
        return true;
    }

    if (option == "--param" || option == "--param-text" || option == "--text-check")
    {
        ParameterRequest request;

        // The flag is true for --param-text and --text-check, whose values are text. For --param
        // too the value stays a string at this stage and isn't checked as a number. Repeated
        // requests add up in command-line order, unlike most options, where the last one replaces
        // the others.
        if (! parseParameterRequest (text, option != "--param", request))
            return fail ("[instance:]id=value expected, got '" + text + "'");

        (option == "--text-check" ? options.textChecks : options.parameters).push_back (request);
        return true;
    }

    error = "unknown option " + option;
    return false;
}
/** Checks what only the whole command line shows: required files, instance numbers in range. */
bool checkCombination (const HostOptions& options, juce::String& error)
{
    const auto readsInput = options.command == "render" || options.command == "play";

    if (options.command == "render" && (options.output == juce::File() || options.inputs.isEmpty()))
    {
        error = "render needs --in and --out";
        return false;
    }

    // --seconds accepts nothing below 0.05, so zero or less here means it was not given. An output
    // file is not required for play.
    if (options.command == "play" && (options.inputs.isEmpty() || options.seconds <= 0.0))
    {
        error = "play needs --in and --seconds";
        return false;
    }

    // Catches gaps between instances: with two of them and only "--in 1:a.wav", instance 2 falls
    // back to a common file that was never named. For info the condition is false from the start,
    // as it reads no input.
    for (int k = 1; readsInput && k <= options.instances; ++k)
    {
        if (options.inputs.forInstance (k) == juce::File())
        {
            error = "instance " + juce::String (k) + " has no input: give --in file or --in " + juce::String (k) + ":file";
            return false;
        }
    }

    // These numbers can be judged only now, because --instances may come after the files on the
    // command line. Until here they were only held to 1 to 64.
    const std::pair<const char*, const InstanceFiles*> perInstance[] = {
        { "--in", &options.inputs }, { "--state-in", &options.statesIn }, { "--state-out", &options.statesOut }
    };

    for (const auto& [name, files] : perInstance)
    {
        for (const auto& [instance, file] : files->own)
        {
            if (instance > options.instances)
            {
                error = juce::String (name) + " " + juce::String (instance) + ":" + file.getFileName() + " names instance "
                        + juce::String (instance) + ", but only " + juce::String (options.instances) + " are loaded";
                return false;
            }
        }
    }

    for (const auto& [instance, position] : options.windowPositions)
    {
        if (instance > options.instances)
        {
            error = "--window " + juce::String (instance) + ":... names an instance that is not loaded";
            return false;
        }
    }

    return true;
}
} // namespace

bool parseHostOptions (const juce::StringArray& args, HostOptions& options, juce::String& error)
{
    ArgumentReader reader (args);

    if (reader.atEnd())
    {
        error = "no command given";
        return false;
    }

    options.command = reader.next();

    if (options.command != "info" && options.command != "render" && options.command != "play")
    {
        error = "unknown command '" + options.command + "'";
        return false;
    }

    if (reader.atEnd())
    {
        error = options.command + " needs the plug-in bundle";
        return false;
    }

    options.bundle = fileFromArgument (reader.next());

    // Each turn uses up one word for the option and possibly a second for its value, so the loop
    // ends with the list.
    while (! reader.atEnd())
        if (! parseOption (reader.next(), reader, options, error))
            return false;

    // A sidechain file without a chosen layout implies a stereo sidechain. Deciding this after the
    // loop makes the order of --sidechain and --sidechain-layout irrelevant.
    if (! options.sidechainModeGiven && options.sidechain != juce::File())
        options.sidechainMode = SidechainMode::stereo;

    return checkCombination (options, error);
}

// An instance's own file wins over the common one. With neither, the result is an empty
// juce::File, which checkCombination takes as a missing input.
juce::File InstanceFiles::forInstance (int instance) const
{
    const auto found = own.find (instance);
    return found != own.end() ? found->second : common;
}

// A path given for the instance is used unchanged. The common name gets a number only when there
// are several instances, so that they don't overwrite each other: "out.wav" stays as it is for one
// instance, and becomes "out-2.wav" in the same folder for instance 2 of 3.
juce::File InstanceFiles::outputForInstance (int instance, int numInstances) const
{
    const auto found = own.find (instance);

    if (found != own.end())
        return found->second;

    // Without a common file the result stays empty; adding a suffix would make up a name nobody
    // asked for.
    if (numInstances <= 1 || common == juce::File())
        return common;

    return common.getSiblingFile (common.getFileNameWithoutExtension() + "-" + juce::String (instance)
                                  + common.getFileExtension());
}

// The adjacent literals join into one string, so each line of output needs its own line break. The
// text is written by hand and not derived from the parser, so a new option or a changed default
// has to be entered here as well.
juce::String usageText()
{
    return "usage:\n"
           "  kpadhost info <bundle.vst3> [--rate R] [--block N] [--mono] [--sidechain-layout off|mono|stereo]\n"
           "                [--param [K:]id=normalised] [--param-text [K:]id=text] [--text-check id=text]\n"
           "  kpadhost render <bundle.vst3> --in [K:]a.wav --out b.wav [--block N] [--rate R]\n"
           "                [--sidechain s.wav] [--sidechain-layout off|mono|stereo] [--mono]\n"
           "                [--param [K:]id=normalised] [--param-text [K:]id=text]\n"
           "                [--play-from N | --stopped | --no-playhead] [--tempo BPM]\n"
           "                [--state-in [K:]f] [--state-out [K:]f] [--instances N] [--format float|int24] [--tail N]\n"
           "  kpadhost play <bundle.vst3> --in [K:]a.wav --seconds S [--out b.wav] [--window-origin x,y]\n"
           "                [--window K:x,y] [--no-editors] [--reopen N] [--reopen-ms MS] [--control file]\n"
           "                and render's options except --tail\n"
           "A bundle is a VST3 (Name.vst3) or an LV2 (Name.lv2). A state file saved with one format's host\n"
           "also restores the plug-in in the other (its own state inside is handed over).\n"
           "Parameters are named by the plug-in's parameter id (for example mix), by the numeric VST3 id,\n"
           "or host-bypass for the host's bypass. K: limits a setting or a file to the K-th instance.\n"
           "A mono bus takes a file's first channel; a stereo bus repeats a mono file's channel.\n"
           "The render runs the input plus the reported latency (or --tail N frames) through the plug-in.\n"
           "With --instances N > 1 the outputs are <out>-1.wav .. <out>-N.wav, and so are the saved states\n"
           "of --state-out f; --in K:file gives instance K its own input (the others read --in file). The\n"
           "instances share one play head. Output is JSON on stdout.\n"
           "play runs the instances on an audio thread of its own at real-time pace for S seconds, looping\n"
           "the inputs, with each editor open in a window of its own: the first at --window-origin (default\n"
           "0,0), the next ones to its right, or where --window K:x,y puts them. It prints one JSON object a\n"
           "line as things happen (editors opened, resized or closed, with their screen bounds; the plug-in\n"
           "marking the project modified; parameter gestures) and a report at the end. SIGTERM, SIGINT or\n"
           "the line \"stop\" in the control file end it early the same orderly way: editors closed, audio\n"
           "stopped, outputs and states written, exit 0. The control file also takes \"open K\" and\n"
           "\"close K\" (K or all), \"param K id=normalised\" (the host's own edit of a parameter, as\n"
           "automation or a host undo makes it) and \"remove K\" (instance K is unloaded while the others\n"
           "play on; its output is silent from then on and it saves no state); the host deletes it once read.\n"
           "--reopen N closes and reopens every editor N times while the audio plays, each state lasting\n"
           "--reopen-ms (default 100).\n";
}
} // namespace kpadhost
