// The kpadhost program as the demo and scripts use it: JSON on stdout, WAV files out, with the
// bundle of every format built. What info reports is the VST3's here: the LV2's class, parameter
// order and texts come from its own description (see Lv2BundleTest).
#include "AudioFiles.h"
#include "HostTestSupport.h"

using namespace hosttest;

namespace
{
// The clip is half a second long, 24000 frames at 48 kHz, and goes out as 32-bit float, so the
// file format adds no rounding to later comparisons. The check is an EXPECT because an ASSERT
// can't be used in a function that returns a value: after a failed write the test is marked failed
// but goes on with the returned path.
juce::File writeDrumFile (const juce::File& folder, const juce::String& name, int channels)
{
    juce::String error;
    const auto file = folder.getChildFile (name);
    EXPECT_TRUE (kpadhost::writeWavFile (file, drumTrack (channels, 24000, 48000.0, { 0, 12000 }), 48000.0,
                                         kpadhost::SampleFormat::float32, error)) << error;
    return file;
}

// A failed read marks the test as failed and still returns the data object, so callers need no
// check of their own but may go on to compare a buffer that was never filled.
kpadhost::AudioFileData readBack (const juce::File& file)
{
    kpadhost::AudioFileData data;
    juce::String error;
    EXPECT_TRUE (kpadhost::readAudioFile (file, data, error)) << error;
    return data;
}
} // namespace

// Gives each TEST_P below the bundle of the format under test. The format's name is part of the
// scratch folder's name, so the same test running for two formats at once does not write over its
// own files.
class CommandLineInFormat : public ::testing::TestWithParam<PluginFormat>
{
protected:
    juce::String bundle() const { return bundleFileOf (GetParam()).getFullPathName(); }
    juce::File scratchFolder (const juce::String& name) const { return freshScratchFolder (name + "-" + formatName (GetParam())); }
};

TEST (CommandLine, InfoReportsClassParametersLayoutsAndLatency)
{
    const auto run = runHost ({ "info", bundleFile().getFullPathName(), "--rate", "48000", "--block", "512",
                                "--text-check", "detail=-19 dB" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ (run.json["class"]["vendor"].toString(), "Tovaru");
    EXPECT_EQ (run.json["class"]["version"].toString(), "0.9.5");
    EXPECT_EQ (run.json["class"]["category"].toString(), "Fx|Drum");
    // An ASSERT, because index 21 below exists only if the list has all 22 entries.
    ASSERT_EQ (run.json["parameters"].size(), 22);
    EXPECT_EQ (run.json["parameters"][0]["name"].toString(), "Threshold");
    EXPECT_TRUE ((bool) run.json["parameters"][21]["is_host_bypass"]);
    EXPECT_EQ ((int) run.json["latency_samples"], 1114);
    EXPECT_EQ ((double) run.json["tail_seconds"], 0.0);
    EXPECT_FALSE ((bool) run.json["accepts_midi"]);
    ASSERT_EQ (run.json["text_checks"].size(), 1);
    // The text given with --text-check must come back as a number: "detail=-19 dB" has to read as
    // 0.5, to within 0.0001.
    EXPECT_NEAR ((double) run.json["text_checks"][0]["value"], 0.5, 1.0e-4);
    // Entries are compared as whole strings, so the wording of the report counts too. The pair
    // shows that a mono input may lead to a mono output but not to a stereo one.
    EXPECT_TRUE (run.json["layouts"]["accepted"].getArray()->contains ("mono + sidechain disabled -> mono"));
    EXPECT_TRUE (run.json["layouts"]["refused"].getArray()->contains ("mono + sidechain disabled -> stereo"));
}

TEST_P (CommandLineInFormat, RenderWritesTheDelayedDryAndReportsWhatItDid)
{
    // Mono where the format takes it: an LV2's ports are fixed in its description, stereo here.
    const auto mono = GetParam() != PluginFormat::lv2;
    const auto folder = scratchFolder ("cli-render");
    const auto in = writeDrumFile (folder, "in.wav", mono ? 1 : 2);
    const auto out = folder.getChildFile ("out.wav");

    // Neither length fits blocks of 300 evenly: the latency of 1114 is three blocks and 214
    // frames, and the 25114 frames rendered are 83 blocks and 214 frames. A delay rounded to whole
    // blocks or a dropped last block would therefore show.
    juce::StringArray args { "render", bundle(), "--in", in.getFullPathName(), "--out", out.getFullPathName(),
                             "--block", "300", "--param", "mix=0", "--param-text", "output=-6 dB", "--play-from", "48000" };
    if (mono)
        args.add ("--mono");

    const auto run = runHost (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_EQ ((int) run.json["latency_samples"], 1114);
    // The render runs on for one latency after the input ends, 24000 + 1114 = 25114 frames, so the
    // delayed signal is written to its end.
    EXPECT_EQ ((int) run.json["frames"], 24000 + 1114);
    ASSERT_EQ (run.json["parameters_set"].size(), 2);
    EXPECT_EQ ((int) run.json["instances"][0]["observed_delay_samples"], 1114);
    // The LV2 host shows a plain number: the plug-in's own texts do not reach it.
    EXPECT_EQ (run.json["parameters_set"][1]["text"].toString(), GetParam() == PluginFormat::lv2 ? "-6" : "-6.0 dB");

    const auto input = readBack (in), output = readBack (out);
    EXPECT_EQ (output.sampleRate, 48000.0);
    // With mix at 0 the input must come back at its own level, although the output parameter was
    // set to -6 dB.
    expectDelayedCopy (input.audio, output.audio, 1114, 1.0f);
}

// The second render passes no --param at all. The dry output and the latency of 512 + 168 = 680
// instead of 1114 can therefore come only from the mix and liveMode values in the state file.
TEST_P (CommandLineInFormat, StateSavedByOneRenderSetsUpTheNext)
{
    const auto folder = scratchFolder ("cli-state");
    const auto in = writeDrumFile (folder, "in.wav", 2);
    const auto state = folder.getChildFile ("saved.state");

    auto first = runHost ({ "render", bundle(), "--in", in.getFullPathName(),
                            "--out", folder.getChildFile ("a.wav").getFullPathName(),
                            "--param", "mix=0", "--param", "liveMode=1", "--state-out", state.getFullPathName() });
    ASSERT_EQ (first.exitCode, 0) << first.output;
    // Stops here if nothing was saved, so that a failed save is not mistaken for a failed restore
    // in the second run.
    ASSERT_TRUE (state.existsAsFile());

    auto second = runHost ({ "render", bundle(), "--in", in.getFullPathName(),
                             "--out", folder.getChildFile ("b.wav").getFullPathName(), "--format", "int24",
                             "--state-in", state.getFullPathName() });
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_EQ ((int) second.json["latency_samples"], 512 + 168);

    // The int24 file holds the delayed input to within one 24-bit step, whatever its level.
    constexpr float int24Step = 1.0f / 8388608.0f;
    expectDelayedCopy (readBack (in).audio, readBack (folder.getChildFile ("b.wav")).audio, 512 + 168, 1.0f, 0.0f, int24Step);
}

// The prefixes "1:" and "2:" send opposite mix values to the two instances, and "-1" and "-2" are
// put before the extension of the output name. Settings or files that were swapped or shared
// between instances would break at least one of the last two checks.
TEST_P (CommandLineInFormat, SeveralInstancesWriteOneFileEach)
{
    const auto folder = scratchFolder ("cli-instances");
    const auto in = writeDrumFile (folder, "in.wav", 2);
    const auto sidechain = writeDrumFile (folder, "key.wav", 1);

    const auto run = runHost ({ "render", bundle(), "--in", in.getFullPathName(),
                                "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                "--sidechain", sidechain.getFullPathName(), "--instances", "2",
                                "--param", "1:mix=0", "--param", "2:mix=1", "--stopped" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The key file is mono and no --sidechain-layout is given, so the layout does not follow the
    // file's channel count.
    EXPECT_EQ (run.json["sidechain_layout"].toString(), "stereo");

    const auto input = readBack (in);
    expectDelayedCopy (input.audio, readBack (folder.getChildFile ("out-1.wav")).audio, 1114, 1.0f);
    // Mix at 1 leaves only the samples to be heard and no kit was loaded, so the peak must be
    // exactly zero. A missing file can't pass as silence, since readBack reports it.
    EXPECT_EQ (kpadhost::peakOf (readBack (folder.getChildFile ("out-2.wav")).audio), 0.0f);
}

// Exit code 1 stands for a command that was understood but could not be carried out, and it comes
// with an error text in the JSON. Exit code 2 stands for a command line that is refused as such;
// for it only the code is checked.
TEST_P (CommandLineInFormat, BadRequestsGetAClearMessageAndAFailingExit)
{
    const auto folder = scratchFolder ("cli-errors");
    const auto in = writeDrumFile (folder, "in.wav", 2);
    // The this-> is needed: inside its own initialiser the plain name would already mean the new
    // local variable, not the fixture's method.
    const auto bundle = this->bundle();
    const auto out = folder.getChildFile ("out.wav").getFullPathName();

    struct Case { juce::StringArray args; int exitCode; const char* message; };
    const Case cases[] = {
        { { "render", folder.getChildFile ("none.vst3").getFullPathName(), "--in", in.getFullPathName(), "--out", out }, 1, "not found" },
        { { "render", bundle, "--in", folder.getChildFile ("missing.wav").getFullPathName(), "--out", out }, 1, "not a readable file" },
        { { "render", bundle, "--in", folder.getFullPathName(), "--out", out }, 1, "not a readable file" },
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--param", "nosuch=1" }, 1, "unknown parameter" },
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--param", "mix=1.5" }, 1, "0..1" },
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--state-in", in.getFullPathName() + ".none" }, 1, "no usable state" },
        { { "render", bundle, "--in", in.getFullPathName() }, 2, "" },
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--block", "0" }, 2, "" },
        // An own input for an instance that is not loaded, a number without a file, an instance without input.
        { { "render", bundle, "--in", "3:" + in.getFullPathName(), "--in", in.getFullPathName(), "--out", out, "--instances", "2" }, 2, "" },
        { { "render", bundle, "--in", "2:", "--out", out, "--instances", "2" }, 2, "" },
        { { "render", bundle, "--in", "2:" + in.getFullPathName(), "--out", out, "--instances", "2" }, 2, "" },
        // Per-instance files and windows for instances that are not loaded; play without its time.
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--state-out", "3:" + out + ".state", "--instances", "2" }, 2, "" },
        { { "render", bundle, "--in", in.getFullPathName(), "--out", out, "--state-in", "2:" }, 2, "" },
        { { "play", bundle }, 2, "" },
        { { "play", bundle, "--in", in.getFullPathName() }, 2, "" },
        { { "play", bundle, "--in", in.getFullPathName(), "--seconds", "1", "--window", "3:0,0", "--instances", "2" }, 2, "" },
        { { "play", bundle, "--in", in.getFullPathName(), "--seconds", "1", "--window-origin", "10" }, 2, "" },
    };

    for (const auto& c : cases)
    {
        const auto run = runHost (c.args);
        // An EXPECT, so one wrong case does not hide the ones after it; the joined arguments tell
        // which case failed.
        EXPECT_EQ (run.exitCode, c.exitCode) << c.args.joinIntoString (" ") << "\n" << run.output;

        if (c.exitCode == 1)
            EXPECT_TRUE (run.json["error"].toString().contains (c.message)) << run.output;
    }
}

// Runs the TEST_P cases once for each format that was built; a format left out of the build has no
// case here rather than a failing one.
INSTANTIATE_TEST_SUITE_P (Formats, CommandLineInFormat, ::testing::ValuesIn (builtFormats()), FormatCaseName());
