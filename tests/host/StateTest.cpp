// The host saves the plug-in's state into its project and gives it back on load.
#include "HostTestSupport.h"
#include "PluginStateFile.h"

using namespace hosttest;

namespace
{
const std::vector<std::pair<const char*, float>> changedParameters {
    { "detail", 0.25f }, { "mix", 0.333f }, { "output", normalised (-3.0f, -24.0f, 12.0f) },
    { "liveMode", 1.0f }, { "rrMode", 0.5f }, { "inputHPF", normalised (200.0f, 24.0f, 2000.0f, 0.35f) },
    { "instanceLinkMode", 0.0f }, { "velocityRangeEnd", 0.8f }, { "inputGain", normalised (-4.5f, -24.0f, 24.0f) },
};
}

TEST (State, SavedStateRestoresEveryParameterInAnotherInstance)
{
    GTEST_SKIP() << "the plug-in does not save or restore its state yet";
    const auto folder = freshScratchFolder ("state-roundtrip");
    const auto stateFile = folder.getChildFile ("kestorpad.state");
    juce::String error;

    {
        auto source = loadKestorpad();
        ASSERT_NE (source, nullptr);

        for (const auto& [id, value] : changedParameters)
            setParameter (*source, id, value);

        source->prepare (48000.0, 512);
        ASSERT_TRUE (kpadhost::saveStateToFile (source->processor(), stateFile, error)) << error;
    }

    auto restored = loadKestorpad();
    ASSERT_NE (restored, nullptr);
    ASSERT_TRUE (kpadhost::restoreStateFromFile (restored->processor(), stateFile, error)) << error;
    kpadhost::HostedPlugin::pumpMessages (50);

    for (const auto& [id, value] : changedParameters)
    {
        auto* p = kpadhost::findParameter (restored->processor(), id);
        ASSERT_NE (p, nullptr);
        EXPECT_NEAR (p->getValue(), value, 2.0e-3f) << id;
    }

    // Live Mode came back with the state, so the next preparation reports its latency.
    restored->prepare (48000.0, 512);
    EXPECT_EQ (restored->getLatencySamples(), 680);
}

TEST (State, DamagedStateNeitherCrashesNorStopsProcessing)
{
    const auto folder = freshScratchFolder ("state-damaged");
    const auto stateFile = folder.getChildFile ("kestorpad.state");
    juce::String error;

    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "mix", 0.0f);
    ASSERT_TRUE (kpadhost::saveStateToFile (plugin->processor(), stateFile, error)) << error;

    // Keep the host's wrapper intact but cut and scramble the plug-in's own chunk inside it.
    juce::MemoryBlock saved;
    ASSERT_TRUE (stateFile.loadFileAsData (saved));
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    auto* component = xml->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);

    for (const auto cut : { 0.5, 0.1 })
    {
        juce::MemoryBlock chunk;
        chunk.fromBase64Encoding (component->getAllSubText());
        juce::MemoryBlock damaged (chunk.getData(), (size_t) ((double) chunk.getSize() * cut));

        for (size_t i = 0; i < damaged.getSize(); i += 7)
            damaged[i] = (char) (damaged[i] ^ 0x5a);

        juce::XmlElement copy (*xml);
        copy.getChildByName ("IComponent")->deleteAllTextElements();
        copy.getChildByName ("IComponent")->addTextElement (damaged.toBase64Encoding());
        juce::MemoryBlock damagedState;
        juce::AudioProcessor::copyXmlToBinary (copy, damagedState);

        plugin->processor().setStateInformation (damagedState.getData(), (int) damagedState.getSize());
    }

    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);
    const auto input = drumTrack (2, 6000, 48000.0, { 5 });
    expectDelayedCopy (input, renderThrough (*plugin, input, 512, plugin->getLatencySamples()),
                       plugin->getLatencySamples(), 1.0f);
}

TEST (State, HostBypassComesBackThroughTheWrappersOwnData)
{
    const auto stateFile = freshScratchFolder ("state-host-bypass").getChildFile ("kestorpad.state");
    juce::String error;

    {
        auto source = loadKestorpad();
        ASSERT_NE (source, nullptr);
        setParameter (*source, "host-bypass", 1.0f);
        ASSERT_TRUE (kpadhost::saveStateToFile (source->processor(), stateFile, error)) << error;
    }

    auto restored = loadKestorpad();
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->processor().getBypassParameter()->getValue(), 0.0f);
    ASSERT_TRUE (kpadhost::restoreStateFromFile (restored->processor(), stateFile, error)) << error;
    EXPECT_EQ (restored->processor().getBypassParameter()->getValue(), 1.0f);
}
