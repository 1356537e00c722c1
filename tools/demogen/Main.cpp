// demogen: writes the synthetic drum loop the demo renders through the plug-in, and the demo
// kit with a plug-in state that loads it.
#include "AudioFiles.h"
#include "DrumSynth.h"
#include "KitState.h"
#include <iostream>

namespace
{
// What the command line can set. An empty loopPath or kitPath leaves that output out, an empty
// statePath leaves out the state file. The rate serves loop and kit alike, while bpm and bars
// shape the loop alone.
struct Options
{
    juce::String loopPath, kitPath, statePath;
    demogen::KitStateForm stateForm = demogen::KitStateForm::matrix;
    double rate = 48000.0, bpm = 120.0;
    int bars = 4;
};

// An absolute path comes back as it is, a relative one is resolved against the current directory.
// Callers test for an empty argument first.
juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

/** What the demo state sets: the kit replaces the drums (Mix 100 %), the default threshold
    lets kicks and snares through but not the hats, and a velocity curve of +35 sends the
    loop's loudest hits (the kicks) to the hardest layer and the snares to the middle one. */
std::vector<demogen::PlainParameter> demoParameters()
{
    return { { "mix", 1.0f }, { "detail", 0.5f }, { "velocityCurve", 0.35f }, { "rrMode", 0.0f } };
}

int writeLoop (const Options& options)
{
    // Four beats to a bar: at 48000 Hz and 120 BPM a beat is 24000 frames, so 4 bars come to
    // 384000. The limits in parse() keep bpm above zero and the largest result, 73728000 frames
    // (192000 Hz, 40 BPM, 64 bars), well inside an int.
    const auto frames = (int) std::lround (options.rate * 60.0 / options.bpm * 4.0 * options.bars);
    auto mono = demogen::renderHits (demogen::demoBeat (options.rate, options.bpm, options.bars), frames, options.rate);

    // Peak at -6 dBFS, so the loop never clips and leaves room for the plug-in's gains.
    float peak = 0.0f;
    for (auto s : mono) peak = std::max (peak, std::abs (s));
    // A peak of 0.8 gives the factor 0.625, which brings it to 0.5. A silent loop keeps the factor
    // 1 instead of dividing by zero.
    for (auto& s : mono) s *= peak > 0.0f ? 0.5f / peak : 1.0f;

    juce::AudioBuffer<float> stereo (2, frames);

    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, mono.data(), frames);

    juce::String error;
    const auto file = fileFromArgument (options.loopPath);

    if (! kpadhost::writeWavFile (file, stereo, options.rate, kpadhost::SampleFormat::int24, error))
    {
        std::cerr << "demogen: " << error << "\n";
        return 1;
    }

    std::cout << "demogen: wrote " << file.getFullPathName() << " (" << options.bars << " bars at " << options.bpm
              << " BPM, " << options.rate << " Hz, " << frames << " frames)\n";
    return 0;
}

int writeKit (const Options& options)
{
    const auto folder = fileFromArgument (options.kitPath);
    const auto kit = demogen::demoKickKit (options.rate);
    juce::String error;

    if (! demogen::writeKitFiles (folder, kit, options.rate, error))
    {
        std::cerr << "demogen: " << error << "\n";
        return 1;
    }

    std::cout << "demogen: wrote the demo kit into " << folder.getFullPathName() << "\n";

    // Layers and round robins count from 0 in the kit and are shown from 1.
    for (const auto& sample : kit)
        std::cout << "  " << sample.fileName << ": layer " << sample.layer + 1 << ", round robin "
                  << sample.roundRobin + 1 << ", peak "
                  << juce::String (juce::Decibels::gainToDecibels (sample.audio.getMagnitude (0, sample.audio.getNumSamples())), 1)
                  << " dBFS, " << sample.audio.getNumSamples() << " frames\n";

    if (options.statePath.isEmpty())
        return 0;

    // Kit, folder and rate must be the ones given to writeKitFiles above, or the state would
    // describe files that are not there.
    const auto chunk = demogen::makeKitStateChunk (kit, folder, options.rate, demoParameters(), options.stateForm);
    const auto hostState = demogen::wrapAsHostState (chunk);
    const auto stateFile = fileFromArgument (options.statePath);

    if (! stateFile.replaceWithData (hostState.getData(), hostState.getSize()))
    {
        std::cerr << "demogen: cannot write " << stateFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "demogen: wrote " << stateFile.getFullPathName() << " ("
              << (options.stateForm == demogen::KitStateForm::matrix ? "matrix" : "file list")
              << " state naming the kit in slot 1; parameters";

    for (const auto& [id, value] : demoParameters())
        std::cout << " " << id << "=" << value;

    std::cout << ")\n";
    return 0;
}

// Reads the arguments as pairs of option and value; a repeated option keeps its last value.
// Numbers out of range are clamped, not refused: --tempo 0 gives 40, and text that is no number
// ends at the lower limit too. On false, `options` may be half filled.
bool parse (int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);

        if (option == "--out")             options.loopPath = value;
        else if (option == "--kit")        options.kitPath = value;
        else if (option == "--kit-state")  options.statePath = value;
        else if (option == "--state-form" && (value == "matrix" || value == "files"))
            options.stateForm = value == "matrix" ? demogen::KitStateForm::matrix : demogen::KitStateForm::fileList;
        else if (option == "--rate")  options.rate = juce::jlimit (8000.0, 192000.0, value.getDoubleValue());
        else if (option == "--tempo") options.bpm = juce::jlimit (40.0, 300.0, value.getDoubleValue());
        else if (option == "--bars")  options.bars = juce::jlimit (1, 64, value.getIntValue());
        else { std::cerr << "demogen: unknown option or value: " << option << " " << value << "\n"; return false; }
    }

    // With argv[0] counted, complete pairs make argc odd. For `demogen --out` argc is 2: the loop
    // above never runs, and this check reports the option.
    if (argc % 2 == 0)
    {
        std::cerr << "demogen: option " << argv[argc - 1] << " has no value\n";
        return false;
    }

    // At least one output must be asked for, and a state needs a kit to name. There is no message
    // here, as main prints the usage after every failure.
    return (options.loopPath.isNotEmpty() || options.kitPath.isNotEmpty())
        && (options.statePath.isEmpty() || options.kitPath.isNotEmpty());
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: demogen [--out loop.wav] [--rate 48000] [--tempo 120] [--bars 4]\n"
                     "               [--kit folder [--kit-state kit.state] [--state-form matrix|files]]\n"
                     "  --out        the demo drum loop (kick, snare, hats), 24-bit stereo WAV\n"
                     "  --kit        the demo kick kit: 3 velocity layers x 2 round robins, tagged file names\n"
                     "  --kit-state  a host state (kpadhost --state-in) that loads the kit into slot 1\n";
        return 2;
    }

    // Exit codes are 2 for a bad command line, 1 for a failed write and 0 otherwise. A failed loop
    // ends the run before the kit is touched.
    if (options.loopPath.isNotEmpty() && writeLoop (options) != 0)
        return 1;

    return options.kitPath.isNotEmpty() ? writeKit (options) : 0;
}
