// Kestorpad's LV2 bundle through our host: the same plug-in as the VST3, so the demo renders
// through it sample for sample as through the VST3, its saved state keeps the kit, and a host
// that leaves the side-chain ports unconnected gets a silent side-chain.
#include "AudioFiles.h"
#include "HostStateFormats.h"
#include "HostTestSupport.h"

using namespace hosttest;

namespace
{
juce::File lv2BundleFile()
{
    return juce::File (KESTORPAD_LV2_BUNDLE_PATH);
}

/** The demo's loop, kit and kit state, written by the demo generator as tools/ci/demo.sh does. */
struct DemoFiles
{
    juce::File loop, kit, kitState;
};

DemoFiles writeDemo (const juce::File& folder)
{
    DemoFiles demo { folder.getChildFile ("demo-loop.wav"), folder.getChildFile ("kit"),
                     folder.getChildFile ("demo-kit.state") };
    juce::ChildProcess generator;
    EXPECT_TRUE (generator.start (juce::StringArray { DEMOGEN_EXECUTABLE, "--out", demo.loop.getFullPathName(),
                                                      "--bars", "4", "--tempo", "120", "--rate", "48000",
                                                      "--kit", demo.kit.getFullPathName(),
                                                      "--kit-state", demo.kitState.getFullPathName() },
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = generator.readAllProcessOutput();
    generator.waitForProcessToFinish (60000);
    EXPECT_EQ (generator.getExitCode(), 0u) << output;
    return demo;
}

RunResult renderDemo (const juce::File& bundle, const DemoFiles& demo, const juce::File& out,
                      const juce::File& stateIn, const juce::File& stateOut)
{
    return runHost ({ "render", bundle.getFullPathName(), "--in", demo.loop.getFullPathName(),
                      "--out", out.getFullPathName(), "--format", "float", "--block", "512", "--rate", "48000",
                      "--play-from", "0", "--tempo", "120", "--state-in", stateIn.getFullPathName(),
                      "--state-out", stateOut.getFullPathName() });
}

kpadhost::AudioFileData readLv2TestOutput (const juce::File& file)
{
    kpadhost::AudioFileData data;
    juce::String error;
    EXPECT_TRUE (kpadhost::readAudioFile (file, data, error)) << error;
    return data;
}

void expectSampleIdentical (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& actual)
{
    ASSERT_EQ (actual.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (actual.getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            if (actual.getSample (channel, i) != expected.getSample (channel, i))
                FAIL() << "first difference on channel " << channel << " at frame " << i << ": "
                       << actual.getSample (channel, i) << " instead of " << expected.getSample (channel, i);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}
} // namespace

TEST (Lv2Bundle, DescribesThePluginUnderItsOwnUriWithEveryParameterAndTheLatency)
{
    const auto lv2 = runHost ({ "info", lv2BundleFile().getFullPathName(), "--rate", "48000", "--block", "512" });
    const auto vst3 = runHost ({ "info", bundleFile().getFullPathName(), "--rate", "48000", "--block", "512" });
    ASSERT_EQ (lv2.exitCode, 0) << lv2.output;
    ASSERT_EQ (vst3.exitCode, 0) << vst3.output;

    EXPECT_EQ (lv2.json["class"]["format"].toString(), "LV2");
    EXPECT_EQ (lv2.json["class"]["file"].toString(), "urn:tovaru:kestorpad");
    EXPECT_EQ ((int) lv2.json["latency_samples"], 1114);

    // Every parameter of the VST3 is there, under its own id at the end of the LV2 URI.
    juce::StringArray lv2Names, vst3Names;
    for (const auto& parameter : *lv2.json["parameters"].getArray())
        if (! (bool) parameter["is_host_bypass"])
            lv2Names.add (parameter["name"].toString());
    for (const auto& parameter : *vst3.json["parameters"].getArray())
        if (! (bool) parameter["is_host_bypass"])
            vst3Names.add (parameter["name"].toString());
    lv2Names.sort (false);
    vst3Names.sort (false);
    EXPECT_EQ (lv2Names, vst3Names);

    // The description names the maker by real addresses and the factory preset by a name.
    const auto dsp = lv2BundleFile().getChildFile ("dsp.ttl").loadFileAsString();
    const auto manifest = lv2BundleFile().getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (dsp.contains ("foaf:homepage <https://")) << dsp;
    EXPECT_TRUE (dsp.contains ("foaf:mbox <mailto:")) << dsp;
    EXPECT_TRUE (manifest.contains ("<urn:tovaru:kestorpad>\n\ta lv2:Plugin")) << manifest;
    EXPECT_TRUE (manifest.contains ("rdfs:label \"Default\"")) << manifest;
}

TEST (Lv2Bundle, RendersTheDemoAsTheVst3DoesAndKeepsTheKitInItsState)
{
    const auto folder = freshScratchFolder ("lv2-demo");
    const auto demo = writeDemo (folder);

    const auto vst3 = renderDemo (bundleFile(), demo, folder.getChildFile ("vst3.wav"), demo.kitState,
                                  folder.getChildFile ("vst3.state"));
    // The LV2 is handed the same project state a VST3 host saved: its own chunk goes over.
    const auto lv2 = renderDemo (lv2BundleFile(), demo, folder.getChildFile ("lv2.wav"), demo.kitState,
                                 folder.getChildFile ("lv2.state"));
    ASSERT_EQ (vst3.exitCode, 0) << vst3.output;
    ASSERT_EQ (lv2.exitCode, 0) << lv2.output;
    EXPECT_EQ ((int) lv2.json["latency_samples"], 1114);

    const auto expected = readLv2TestOutput (folder.getChildFile ("vst3.wav")).audio;
    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.1f) << "the kit did not play";
    expectSampleIdentical (expected, readLv2TestOutput (folder.getChildFile ("lv2.wav")).audio);

    // The LV2 host's saved state holds what the VST3 saved, kit paths and all; only the instance's
    // own link id and name, drawn afresh for every instance, differ.
    juce::MemoryBlock vst3Chunk, lv2Chunk;
    ASSERT_TRUE (kpadhost::pluginChunkFromVst3State (bytesOf (folder.getChildFile ("vst3.state")), vst3Chunk));
    ASSERT_TRUE (kpadhost::pluginChunkFromLv2State (bytesOf (folder.getChildFile ("lv2.state")), lv2Chunk));
    auto vst3Xml = juce::AudioProcessor::getXmlFromBinary (vst3Chunk.getData(), (int) vst3Chunk.getSize());
    auto lv2Xml = juce::AudioProcessor::getXmlFromBinary (lv2Chunk.getData(), (int) lv2Chunk.getSize());
    ASSERT_NE (vst3Xml, nullptr);
    ASSERT_NE (lv2Xml, nullptr);
    EXPECT_TRUE (lv2Xml->toString().contains (demo.kit.getFullPathName())) << lv2Xml->toString();
    for (auto* xml : { vst3Xml.get(), lv2Xml.get() })
        for (const auto* attribute : { "instanceLinkId", "instanceLinkName" })
        {
            EXPECT_TRUE (xml->hasAttribute (attribute)) << attribute;
            xml->removeAttribute (attribute);
        }
    EXPECT_TRUE (lv2Xml->isEquivalentTo (vst3Xml.get(), false))
        << "LV2:\n" << lv2Xml->toString() << "\nVST3:\n" << vst3Xml->toString();

    // A project saved by the LV2 host opens to the same render.
    const auto reopened = renderDemo (lv2BundleFile(), demo, folder.getChildFile ("lv2-again.wav"),
                                      folder.getChildFile ("lv2.state"), folder.getChildFile ("lv2-again.state"));
    ASSERT_EQ (reopened.exitCode, 0) << reopened.output;
    expectSampleIdentical (expected, readLv2TestOutput (folder.getChildFile ("lv2-again.wav")).audio);
}

TEST (Lv2Bundle, UnconnectedSidechainPortsAreASilentSidechain)
{
    const auto folder = freshScratchFolder ("lv2-sidechain");
    const auto in = folder.getChildFile ("in.wav");
    const auto silence = folder.getChildFile ("silence.wav");
    juce::String error;
    ASSERT_TRUE (kpadhost::writeWavFile (in, drumTrack (2, 48000, 48000.0, { 0, 12000, 30000 }), 48000.0,
                                         kpadhost::SampleFormat::float32, error)) << error;
    juce::AudioBuffer<float> quiet (2, 48000);
    quiet.clear();
    ASSERT_TRUE (kpadhost::writeWavFile (silence, quiet, 48000.0, kpadhost::SampleFormat::float32, error)) << error;

    // The gate listens to the side-chain: with it silent, no hit passes and only the dry signal sounds.
    const auto render = [&] (const juce::String& name, juce::StringArray sidechain)
    {
        juce::StringArray args { "render", lv2BundleFile().getFullPathName(), "--in", in.getFullPathName(),
                                 "--out", folder.getChildFile (name).getFullPathName(), "--param", "sidechainGate=1",
                                 "--param", "mix=0.5" };
        args.addArray (sidechain);
        return runHost (args);
    };

    // Our host leaves the ports of a disabled bus unconnected, as the framework's LV2 host does.
    const auto unconnected = render ("unconnected.wav", { "--sidechain-layout", "off" });
    const auto connected = render ("connected.wav", { "--sidechain-layout", "stereo", "--sidechain", silence.getFullPathName() });
    ASSERT_EQ (unconnected.exitCode, 0) << unconnected.output;
    ASSERT_EQ (connected.exitCode, 0) << connected.output;
    EXPECT_EQ (unconnected.json["sidechain_layout"].toString(), "disabled");

    const auto expected = readLv2TestOutput (folder.getChildFile ("connected.wav")).audio;
    EXPECT_GT (expected.getMagnitude (0, expected.getNumSamples()), 0.01f);
    expectSampleIdentical (expected, readLv2TestOutput (folder.getChildFile ("unconnected.wav")).audio);
}

// What a plug-in validator does to a plug-in, done through the framework's LV2 host in this
// process: several rates and block sizes with blocks of changing length, the side-chain switched
// on and off between runs, and the state saved and given back with the parameters moved.
TEST (Lv2Bundle, TakesRatesBlockSizesLayoutsAndStateRoundTripsInTheFrameworksHost)
{
    juce::String error;
    auto plugin = kpadhost::HostedPlugin::load (lv2BundleFile(), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    setParameter (*plugin, "mix", 0.0f);   // the dry signal only, delayed by the latency

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto block : { 64, 512, 1024 })
            for (const auto sidechain : { kpadhost::SidechainMode::disabled, kpadhost::SidechainMode::stereo })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, blocks of " + juce::String (block)
                              + (sidechain == kpadhost::SidechainMode::stereo ? ", side-chain on" : ", side-chain off"));
                ASSERT_TRUE (plugin->applyLayout (kpadhost::makeLayout (false, sidechain)));
                plugin->prepare (rate, block);
                EXPECT_EQ (plugin->getLatencySamples(), expectedLatency (rate, false, block));

                const auto input = drumTrack (2, (int) rate / 2, rate, { 0, (int) rate / 4 });
                juce::AudioBuffer<float> silence (2, input.getNumSamples());
                silence.clear();
                const auto output = renderThrough (*plugin, input, block, plugin->getLatencySamples(), nullptr,
                                                   sidechain == kpadhost::SidechainMode::stereo ? &silence : nullptr,
                                                   { block, 1, block / 2 + 3, block - 1 });
                expectDelayedCopy (input, output, plugin->getLatencySamples(), 1.0f);
            }

    juce::MemoryBlock saved;
    plugin->processor().getStateInformation (saved);
    std::vector<float> before;
    for (auto* parameter : plugin->processor().getParameters())
        before.push_back (parameter->getValue());

    // The plug-in's parameters are LV2 patch properties, not control ports: the host's changes
    // reach the plug-in, and the restored values the host, in the events of the next block.
    juce::AudioBuffer<float> quiet (2, 512);
    quiet.clear();
    juce::Random random (31);
    for (auto* parameter : plugin->processor().getParameters())
        if (parameter != plugin->processor().getBypassParameter())
            kpadhost::setAsHostGesture (*parameter, random.nextFloat());
    renderThrough (*plugin, quiet, 512, 0);

    plugin->processor().setStateInformation (saved.getData(), (int) saved.getSize());
    renderThrough (*plugin, quiet, 512, 0);
    kpadhost::HostedPlugin::pumpMessages (50);
    // A stepped parameter is compared by its step: the plug-in sends no event for a value whose
    // step did not change, so the host may keep an in-between value of its own.
    const auto parameters = plugin->processor().getParameters();
    for (size_t i = 0; i < before.size(); ++i)
    {
        const auto* parameter = parameters[(int) i];
        const auto steps = parameter->getNumSteps();
        const auto stepOf = [steps] (float value) { return std::round (value * (float) (steps - 1)); };

        if (steps > 1 && steps < 1000)
            EXPECT_EQ (stepOf (parameter->getValue()), stepOf (before[i])) << parameter->getName (64);
        else
            EXPECT_NEAR (parameter->getValue(), before[i], 1.0e-6f) << parameter->getName (64);
    }
}
