// What a host sees of the plug-in before it processes anything: class info, buses, layouts,
// MIDI and tail.
#include "HostTestSupport.h"

using namespace hosttest;
using Set = juce::AudioChannelSet;

TEST (PluginIdentity, ClassInfoNamesTheDrumEffect)
{
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    const auto& d = plugin->description();

    EXPECT_EQ (d.name, "Kestorpad");
    EXPECT_EQ (d.manufacturerName, "Tovaru");
    EXPECT_EQ (d.version, "0.9.5");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_FALSE (d.isInstrument);

    const auto categories = juce::StringArray::fromTokens (d.category, "|", {});
    EXPECT_TRUE (categories.contains ("Fx")) << d.category;
    EXPECT_TRUE (categories.contains ("Drum")) << d.category;
    EXPECT_NE (d.uniqueId, 0);
}

TEST (PluginIdentity, TakesNoMidiAndHasNoTail)
{
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);

    EXPECT_FALSE (plugin->processor().acceptsMidi());
    EXPECT_FALSE (plugin->processor().producesMidi());
    EXPECT_EQ (plugin->processor().getTailLengthSeconds(), 0.0);
}

TEST (PluginIdentity, OffersStereoInputSidechainAndOutputBuses)
{
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    auto& p = plugin->processor();

    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);

    struct Expected { bool isInput; int index; const char* name; bool enabled; };
    for (const auto& e : { Expected { true, 0, "Input", true }, Expected { true, 1, "Sidechain", false },
                           Expected { false, 0, "Output", true } })
    {
        auto* bus = p.getBus (e.isInput, e.index);
        EXPECT_EQ (bus->getName(), e.name);
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo()) << e.name;
        EXPECT_EQ (bus->isEnabled(), e.enabled) << e.name;
    }
}

struct LayoutCase
{
    Set mainIn, sidechain, mainOut;
    bool accepted;
};

std::ostream& operator<< (std::ostream& os, const LayoutCase& c)
{
    return os << kpadhost::describeLayout ({ c.mainIn, c.sidechain, c.mainOut, c.accepted });
}

class BusLayoutCheck : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (BusLayoutCheck, HostIsToldWhetherTheLayoutWorks)
{
    const auto& c = GetParam();
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);

    const auto layout = kpadhost::makeLayout (c.mainIn, c.sidechain, c.mainOut);
    EXPECT_EQ (plugin->processor().checkBusesLayoutSupported (layout), c.accepted);

    if (c.accepted)
    {
        // An accepted layout really applies and processes.
        ASSERT_TRUE (plugin->applyLayout (layout));
        EXPECT_EQ (plugin->processor().getChannelCountOfBus (true, 1), c.sidechain.size());
        plugin->prepare (48000.0, 256);
        const auto input = drumTrack (c.mainIn.size(), 2048, 48000.0, { 100 });
        const auto output = renderThrough (*plugin, input, 256, 0);
        EXPECT_EQ (output.getNumChannels(), c.mainOut.size());
    }
}

INSTANTIATE_TEST_SUITE_P (PluginIdentity, BusLayoutCheck, ::testing::Values (
    LayoutCase { Set::mono(),     Set::disabled(),  Set::mono(),      true },
    LayoutCase { Set::mono(),     Set::mono(),      Set::mono(),      true },
    LayoutCase { Set::mono(),     Set::stereo(),    Set::mono(),      true },
    LayoutCase { Set::stereo(),   Set::disabled(),  Set::stereo(),    true },
    LayoutCase { Set::stereo(),   Set::mono(),      Set::stereo(),    true },
    LayoutCase { Set::stereo(),   Set::stereo(),    Set::stereo(),    true },
    LayoutCase { Set::mono(),     Set::disabled(),  Set::stereo(),    false },
    LayoutCase { Set::stereo(),   Set::disabled(),  Set::mono(),      false },
    LayoutCase { Set::createLCR(), Set::disabled(), Set::createLCR(), false },
    LayoutCase { Set::stereo(),   Set::createLCR(), Set::stereo(),    false },
    LayoutCase { Set::quadraphonic(), Set::disabled(), Set::quadraphonic(), false }));

// A VST3 host may switch any bus off: the framework's wrapper then keeps the processor's main
// input as it was and feeds it silence, so the host is never refused and nothing passes.
TEST (PluginIdentity, HostSwitchingTheMainInputOffGetsSilence)
{
    auto plugin = loadKestorpad();
    ASSERT_NE (plugin, nullptr);
    const auto layout = kpadhost::makeLayout (Set::disabled(), Set::disabled(), Set::stereo());

    ASSERT_TRUE (plugin->applyLayout (layout));
    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);

    const auto output = renderThrough (*plugin, drumTrack (2, 8000, 48000.0, { 0 }), 512, 1114);
    EXPECT_EQ (output.getNumChannels(), 2);
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}
