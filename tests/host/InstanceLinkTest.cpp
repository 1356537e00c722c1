// Linked instances as a host sees them: several instances of the built bundle in
// one process, each with its own input on one shared, playing timeline. Linking
// (every instance publishes its hits, Hard mode checks them) never touches the
// dry path, and a 33rd instance, which gets no registry entry, still works.
#include "AudioFiles.h"
#include "HostTestSupport.h"

using namespace hosttest;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int dryDelay = 1114;   // 23.2 ms at 48 kHz

using PluginList = std::vector<std::unique_ptr<kpadhost::HostedPlugin>>;

/** Renders every plug-in with its own input, all on one playing timeline. */
std::vector<juce::AudioBuffer<float>> renderLinked (PluginList& plugins, const std::vector<juce::AudioBuffer<float>>& inputs)
{
    std::vector<juce::AudioProcessor*> processors;
    kpadhost::RenderRequest request;
    request.blockSize = block;
    request.mainInput = &inputs.front();

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        plugins[i]->prepare (rate, block);
        processors.push_back (&plugins[i]->processor());
        request.instanceInputs.push_back (&inputs[i % inputs.size()]);
        request.totalFrames = std::max (request.totalFrames, inputs[i % inputs.size()].getNumSamples() + dryDelay);
    }

    kpadhost::HostPlayHead head (rate, 120.0);
    head.setPlaying (true);
    head.setPosition (48000);
    return kpadhost::renderSideBySide (processors, request, &head);
}

void linkHard (kpadhost::HostedPlugin& plugin)
{
    setParameter (plugin, "mix", 0.0f);
    setParameter (plugin, "instanceLinkMode", 0.0f);   // "Hard"
    setParameter (plugin, "instanceLinkEnable", 1.0f);
}
} // namespace

TEST (InstanceLink, ThreeHardModeInstancesWithOwnInputsEachPassTheirOwnDrySignal)
{
    PluginList plugins;
    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (loadKestorpad (rate, block));
        ASSERT_NE (plugins.back(), nullptr);
        linkHard (*plugins.back());
    }

    // Kick, snare and tom hit together at 0.2 s, then each alone.
    const std::vector<juce::AudioBuffer<float>> inputs {
        drumTrack (2, 30000, rate, { 9600, 14000 }),
        drumTrack (2, 30000, rate, { 9600, 20000 }),
        drumTrack (2, 26000, rate, { 9600, 24000 }),
    };
    const auto outputs = renderLinked (plugins, inputs);
    ASSERT_EQ (outputs.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("instance " + std::to_string (i + 1));
        expectDelayedCopy (inputs[i], outputs[i], dryDelay, 1.0f);
    }
}

TEST (InstanceLink, ThirtyThirdInstanceLoadsAndPassesItsDrySignal)
{
    PluginList plugins;
    for (int i = 0; i < 33; ++i)
    {
        plugins.push_back (loadKestorpad (rate, block));
        ASSERT_NE (plugins.back(), nullptr) << "instance " << i + 1;
        linkHard (*plugins.back());
    }

    const std::vector<juce::AudioBuffer<float>> inputs { drumTrack (2, 12000, rate, { 2000, 7000 }),
                                                         drumTrack (2, 12000, rate, { 4000 }) };
    const auto outputs = renderLinked (plugins, inputs);
    ASSERT_EQ (outputs.size(), 33u);

    for (size_t i : { (size_t) 0, (size_t) 31, (size_t) 32 })
    {
        SCOPED_TRACE ("instance " + std::to_string (i + 1));
        expectDelayedCopy (inputs[i % 2], outputs[i], dryDelay, 1.0f);
    }

    // Entries freed by unloaded instances are claimed again by new ones.
    plugins.erase (plugins.begin(), plugins.begin() + 2);
    for (int i = 0; i < 2; ++i)
    {
        plugins.push_back (loadKestorpad (rate, block));
        ASSERT_NE (plugins.back(), nullptr);
        linkHard (*plugins.back());
    }
    const auto again = renderLinked (plugins, inputs);
    expectDelayedCopy (inputs[32 % 2], again[32], dryDelay, 1.0f);
}

TEST (InstanceLink, CommandLineGivesEachInstanceItsOwnInput)
{
    const auto folder = freshScratchFolder ("cli-link-inputs");
    const auto kick = drumTrack (2, 24000, rate, { 1000, 12000 });
    const auto snare = drumTrack (1, 20000, rate, { 6000 });
    juce::String error;
    ASSERT_TRUE (kpadhost::writeWavFile (folder.getChildFile ("kick.wav"), kick, rate, kpadhost::SampleFormat::float32, error)) << error;
    ASSERT_TRUE (kpadhost::writeWavFile (folder.getChildFile ("snare.wav"), snare, rate, kpadhost::SampleFormat::float32, error)) << error;

    const auto run = [&] (juce::StringArray args, juce::String& output)
    {
        args.insert (0, KPADHOST_EXECUTABLE);
        juce::ChildProcess process;
        if (! process.start (args, juce::ChildProcess::wantStdOut))
            return -1;
        output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return (int) process.getExitCode();
    };

    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto bundle = bundleFile().getFullPathName();
    juce::String output;
    ASSERT_EQ (run ({ "render", bundle, "--in", folder.getChildFile ("kick.wav").getFullPathName(),
                      "--in", "2:" + folder.getChildFile ("snare.wav").getFullPathName(), "--out", out,
                      "--instances", "2", "--param", "mix=0", "--param", "instanceLinkMode=0", "--play-from", "4800" },
                    output), 0) << output;

    const auto json = juce::JSON::parse (output);
    EXPECT_TRUE (json["instances"][1]["input"].toString().endsWith ("snare.wav")) << output;
    EXPECT_EQ ((int) json["frames"], 24000 + dryDelay);

    kpadhost::AudioFileData first, second;
    ASSERT_TRUE (kpadhost::readAudioFile (folder.getChildFile ("out-1.wav"), first, error)) << error;
    ASSERT_TRUE (kpadhost::readAudioFile (folder.getChildFile ("out-2.wav"), second, error)) << error;
    expectDelayedCopy (kick, first.audio, dryDelay, 1.0f);
    juce::AudioBuffer<float> snareStereo (2, snare.getNumSamples());
    for (int c = 0; c < 2; ++c)
        snareStereo.copyFrom (c, 0, snare, 0, 0, snare.getNumSamples());   // a mono file feeds both input channels
    expectDelayedCopy (snareStereo, second.audio, dryDelay, 1.0f);

    // An input for an instance that is not loaded, or a number without a file, is refused.
    EXPECT_EQ (run ({ "render", bundle, "--in", "3:" + folder.getChildFile ("snare.wav").getFullPathName(),
                      "--in", folder.getChildFile ("kick.wav").getFullPathName(), "--out", out, "--instances", "2" }, output), 2);
    EXPECT_EQ (run ({ "render", bundle, "--in", "2:", "--out", out, "--instances", "2" }, output), 2);
    EXPECT_EQ (run ({ "render", bundle, "--in", "2:" + folder.getChildFile ("snare.wav").getFullPathName(),
                      "--out", out, "--instances", "2" }, output), 2) << "instance 1 has no input";
}
