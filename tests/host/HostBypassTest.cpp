// The host's own bypass (the parameter the VST3 wrapper adds, the LV2 client's "enabled" port):
// JUCE's wrapper then calls the framework's bypassed processing, which leaves the input in place,
// undelayed. In debug builds the framework asserts there because the plug-in reports a latency,
// so this runs in release. Each test runs in every format built.
#include "HostTestSupport.h"

using namespace hosttest;

class HostBypass : public ::testing::TestWithParam<PluginFormat> {};

TEST_P (HostBypass, PassesTheInputThroughUndelayed)
{
   #ifndef NDEBUG
    GTEST_SKIP() << "the framework asserts on bypassed processing with latency in debug builds";
   #endif
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "host-bypass", 1.0f);
    plugin->prepare (48000.0, 512);
    ASSERT_EQ (plugin->getLatencySamples(), 1114);

    const auto input = drumTrack (2, 12000, 48000.0, { 0, 6000 });
    const auto output = renderThrough (*plugin, input, 512, 0);
    expectDelayedCopy (input, output, 0, 1.0f);
}

TEST_P (HostBypass, PluginBypassParameterChangesNothing)
{
    const auto input = drumTrack (2, 12000, 48000.0, { 0, 6000 });

    for (const auto bypass : { 0.0f, 1.0f })
    {
        auto plugin = loadKestorpad (GetParam());
        ASSERT_NE (plugin, nullptr);
        setParameter (*plugin, "bypass", bypass);
        setParameter (*plugin, "mix", 0.0f);
        plugin->prepare (48000.0, 512);
        expectDelayedCopy (input, renderThrough (*plugin, input, 512, 1114), 1114, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostBypass, ::testing::ValuesIn (builtFormats()), FormatCaseName());
