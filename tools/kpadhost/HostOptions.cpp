#include "HostOptions.h"

namespace kpadhost
{
namespace
{
bool parseInteger (const juce::String& text, juce::int64 low, juce::int64 high, juce::int64& result)
{
    const auto trimmed = text.trim();
    const auto digits = trimmed.startsWithChar ('-') ? trimmed.substring (1) : trimmed;

    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 12)
        return false;

    result = trimmed.getLargeIntValue();
    return result >= low && result <= high;
}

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

    if (equals <= 0)
        return false;

    auto key = text.substring (0, equals).trim();
    request.value = text.substring (equals + 1);
    request.isText = isText;
    request.instance = 0;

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

class ArgumentReader
{
public:
    explicit ArgumentReader (const juce::StringArray& a) : args (a) {}

    bool atEnd() const                     { return index >= args.size(); }
    juce::String next()                    { return args[index++]; }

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
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool parseOption (const juce::String& option, ArgumentReader& reader, HostOptions& options, juce::String& error)
{
    juce::String text;
    juce::int64 whole = 0;
    double real = 0.0;

    auto needValue = [&] { return reader.value (option, text, error); };
    auto fail = [&] (const juce::String& message) { error = option + ": " + message; return false; };

    if (option == "--mono")          { options.monoMain = true; return true; }
    if (option == "--stopped")       { options.transport = TransportMode::stopped; return true; }
    if (option == "--no-playhead")   { options.transport = TransportMode::none; return true; }

    if (! needValue())
        return false;

    if (option == "--in")
    {
        // "K:file" gives instance K its own input; anything else is the common input.
        const auto colon = text.indexOfChar (':');

        if (colon > 0 && text.substring (0, colon).containsOnly ("0123456789"))
        {
            if (! parseInteger (text.substring (0, colon), 1, 64, whole) || colon == text.length() - 1)
                return fail ("instance 1..64 and a file expected, got '" + text + "'");

            options.instanceInputs[(int) whole] = fileFromArgument (text.substring (colon + 1));
            return true;
        }

        options.input = fileFromArgument (text);
        return true;
    }
    if (option == "--out")           { options.output = fileFromArgument (text); return true; }
    if (option == "--sidechain")     { options.sidechain = fileFromArgument (text); return true; }
    if (option == "--state-in")      { options.stateIn = fileFromArgument (text); return true; }
    if (option == "--state-out")     { options.stateOut = fileFromArgument (text); return true; }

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

        if (! parseParameterRequest (text, option != "--param", request))
            return fail ("[instance:]id=value expected, got '" + text + "'");

        (option == "--text-check" ? options.textChecks : options.parameters).push_back (request);
        return true;
    }

    error = "unknown option " + option;
    return false;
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

    if (options.command != "info" && options.command != "render")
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

    while (! reader.atEnd())
        if (! parseOption (reader.next(), reader, options, error))
            return false;

    if (! options.sidechainModeGiven && options.sidechain != juce::File())
        options.sidechainMode = SidechainMode::stereo;

    if (options.command == "render" && options.output == juce::File())
    {
        error = "render needs --in and --out";
        return false;
    }

    for (int k = 1; options.command == "render" && k <= options.instances; ++k)
    {
        if (inputFileForInstance (options, k) == juce::File())
        {
            error = options.instanceInputs.empty() ? "render needs --in and --out"
                                                    : "instance " + juce::String (k) + " has no input: give --in file or --in " + juce::String (k) + ":file";
            return false;
        }
    }

    for (const auto& [instance, file] : options.instanceInputs)
    {
        if (instance > options.instances)
        {
            error = "--in " + juce::String (instance) + ":" + file.getFileName() + " names instance " + juce::String (instance)
                    + ", but only " + juce::String (options.instances) + " are loaded";
            return false;
        }
    }

    return true;
}

juce::File inputFileForInstance (const HostOptions& options, int instance)
{
    const auto own = options.instanceInputs.find (instance);
    return own != options.instanceInputs.end() ? own->second : options.input;
}

juce::String usageText()
{
    return "usage:\n"
           "  kpadhost info <bundle.vst3> [--rate R] [--block N] [--mono] [--sidechain-layout off|mono|stereo]\n"
           "                [--param [K:]id=normalised] [--param-text [K:]id=text] [--text-check id=text]\n"
           "  kpadhost render <bundle.vst3> --in a.wav --out b.wav [--block N] [--rate R]\n"
           "                [--sidechain s.wav] [--sidechain-layout off|mono|stereo] [--mono]\n"
           "                [--param [K:]id=normalised] [--param-text [K:]id=text]\n"
           "                [--play-from N | --stopped | --no-playhead] [--tempo BPM]\n"
           "                [--state-in f] [--state-out f] [--instances N] [--format float|int24] [--tail N]\n"
           "Parameters are named by the plug-in's parameter id (for example mix), by the numeric VST3 id,\n"
           "or host-bypass for the host's bypass. K: limits a setting to the K-th instance.\n"
           "A mono bus takes a file's first channel; a stereo bus repeats a mono file's channel.\n"
           "The render runs the input plus the reported latency (or --tail N frames) through the plug-in.\n"
           "With --instances N > 1 the outputs are <out>-1.wav .. <out>-N.wav; --in K:file gives instance K\n"
           "its own input (the others read --in file). The instances share one play head. Output is JSON on stdout.\n";
}
} // namespace kpadhost
