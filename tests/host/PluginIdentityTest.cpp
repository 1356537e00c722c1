// What a host sees of the plug-in before it processes anything: class info, buses, layouts,
// MIDI and tail, in every format built.
#include "HostTestSupport.h"

using namespace hosttest;
using Set = juce::AudioChannelSet;

class PluginIdentity : public ::testing::TestWithParam<PluginFormat> {};

TEST_P (PluginIdentity, ClassInfoNamesTheDrumEffect)
{
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    const auto& d = plugin->description();

    EXPECT_EQ (d.name, "Kestorpad");
    EXPECT_EQ (d.manufacturerName, "Tovaru");
    EXPECT_EQ (d.pluginFormatName, formatName (GetParam()));
    EXPECT_FALSE (d.isInstrument);
    EXPECT_NE (d.uniqueId, 0);

    // The VST3 names its categories and version; an LV2 is of the plain plug-in class (an
    // effect) and gives its version in its description, which the framework's host does not read.
    const auto categories = juce::StringArray::fromTokens (d.category, "|", {});
    if (GetParam() == PluginFormat::vst3)
    {
        EXPECT_EQ (d.version, "0.9.5");
        EXPECT_TRUE (categories.contains ("Fx")) << d.category;
        EXPECT_TRUE (categories.contains ("Drum")) << d.category;
    }
    else
    {
        EXPECT_EQ (d.fileOrIdentifier, "urn:tovaru:kestorpad");
        const auto dsp = bundleFileOf (PluginFormat::lv2).getChildFile ("dsp.ttl").loadFileAsString();
        EXPECT_TRUE (dsp.contains ("\tlv2:minorVersion 9 ;\n\tlv2:microVersion 5 ;")) << dsp;
        EXPECT_TRUE (dsp.contains ("\t\tdoap:revision \"0.9.5\" ;")) << dsp;
    }
}

TEST_P (PluginIdentity, TakesNoMidiAndHasNoTail)
{
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);

    EXPECT_FALSE (plugin->processor().acceptsMidi());
    EXPECT_FALSE (plugin->processor().producesMidi());
    EXPECT_EQ (plugin->processor().getTailLengthSeconds(), 0.0);
}

TEST_P (PluginIdentity, OffersStereoInputSidechainAndOutputBuses)
{
    auto plugin = loadKestorpad (GetParam());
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

/** A layout and whether the plug-in takes it: as a VST3, where the host picks the channels of
    each bus, and as an LV2, whose ports are fixed (stereo in and out, a stereo side-chain the host
    may leave unconnected). */
struct LayoutCase
{
    Set mainIn, sidechain, mainOut;
    bool accepted, acceptedAsLv2;
};

std::ostream& operator<< (std::ostream& os, const LayoutCase& c)
{
    return os << kpadhost::describeLayout ({ c.mainIn, c.sidechain, c.mainOut, c.accepted });
}

class BusLayoutCheck : public ::testing::TestWithParam<std::tuple<PluginFormat, LayoutCase>> {};

TEST_P (BusLayoutCheck, HostIsToldWhetherTheLayoutWorks)
{
    const auto& c = std::get<1> (GetParam());
    const auto format = std::get<0> (GetParam());
    const auto accepted = format == PluginFormat::lv2 ? c.acceptedAsLv2 : c.accepted;
    auto plugin = loadKestorpad (format);
    ASSERT_NE (plugin, nullptr);

    const auto layout = kpadhost::makeLayout (c.mainIn, c.sidechain, c.mainOut);
    EXPECT_EQ (plugin->processor().checkBusesLayoutSupported (layout), accepted);

    if (accepted)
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

INSTANTIATE_TEST_SUITE_P (PluginIdentity, BusLayoutCheck, ::testing::Combine (::testing::ValuesIn (builtFormats()), ::testing::Values (
    LayoutCase { Set::mono(),     Set::disabled(),  Set::mono(),      true, false },
    LayoutCase { Set::mono(),     Set::mono(),      Set::mono(),      true, false },
    LayoutCase { Set::mono(),     Set::stereo(),    Set::mono(),      true, false },
    LayoutCase { Set::stereo(),   Set::disabled(),  Set::stereo(),    true, true },
    LayoutCase { Set::stereo(),   Set::mono(),      Set::stereo(),    true, false },
    LayoutCase { Set::stereo(),   Set::stereo(),    Set::stereo(),    true, true },
    LayoutCase { Set::mono(),     Set::disabled(),  Set::stereo(),    false, false },
    LayoutCase { Set::stereo(),   Set::disabled(),  Set::mono(),      false, false },
    LayoutCase { Set::createLCR(), Set::disabled(), Set::createLCR(), false, false },
    LayoutCase { Set::stereo(),   Set::createLCR(), Set::stereo(),    false, false },
    LayoutCase { Set::quadraphonic(), Set::disabled(), Set::quadraphonic(), false, false })));

INSTANTIATE_TEST_SUITE_P (Formats, PluginIdentity, ::testing::ValuesIn (builtFormats()), FormatCaseName());

// A VST3 host may switch any bus off: the framework's wrapper then keeps the processor's main
// input as it was and feeds it silence, so the host is never refused and nothing passes. An LV2's
// main input ports are not optional in its description, so a host may not leave them unconnected:
// the LV2 host refuses that layout and the plug-in keeps its stereo input.
TEST_P (PluginIdentity, HostSwitchingTheMainInputOffGetsSilenceOrARefusal)
{
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    const auto layout = kpadhost::makeLayout (Set::disabled(), Set::disabled(), Set::stereo());
    const auto lv2 = GetParam() == PluginFormat::lv2;

    ASSERT_EQ (plugin->applyLayout (layout), ! lv2);
    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);

    const auto input = drumTrack (2, 8000, 48000.0, { 0 });
    const auto output = renderThrough (*plugin, input, 512, 1114);
    EXPECT_EQ (output.getNumChannels(), 2);

    if (lv2)
        expectDelayedCopy (input, output, 1114, 1.0f);
    else
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}
