// The latency the host is told, across rates, Live Mode and block sizes, in every format built.
#include "HostTestSupport.h"

using namespace hosttest;

// Pins the helper to literal figures, since the tests below take their expected values from it.
TEST (Latency, ExpectationsMatchTheKnownFigures)
{
    EXPECT_EQ (expectedLatency (44100.0, false, 512), 1023);
    EXPECT_EQ (expectedLatency (48000.0, false, 512), 1114);
    EXPECT_EQ (expectedLatency (88200.0, false, 512), 2046);
    EXPECT_EQ (expectedLatency (96000.0, false, 512), 2227);
    EXPECT_EQ (expectedLatency (192000.0, false, 512), 4454);
    // Live Mode adds 3.5 ms to the block: 512 + 168 at 48 kHz, 64 + 154 at 44.1 kHz.
    EXPECT_EQ (expectedLatency (48000.0, true, 512), 680);
    EXPECT_EQ (expectedLatency (44100.0, true, 64), 218);
    // The sum would be 10168, so this case pins the upper limit of 8192.
    EXPECT_EQ (expectedLatency (48000.0, true, 10000), 8192);
}

struct RateAndMode
{
    double sampleRate;
    bool liveMode;
};

// GoogleTest finds this operator by argument-dependent lookup and prints the case readably in its
// messages instead of as raw bytes.
std::ostream& operator<< (std::ostream& os, const RateAndMode& c)
{
    return os << c.sampleRate << " Hz" << (c.liveMode ? ", live" : "");
}

class ReportedLatency : public ::testing::TestWithParam<std::tuple<PluginFormat, RateAndMode>> {};

TEST_P (ReportedLatency, FollowsRateModeAndBlockSize)
{
    const auto format = std::get<0> (GetParam());
    const auto [rate, live] = std::get<1> (GetParam());
    auto plugin = loadKestorpad (format, rate, 512);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "liveMode", live ? 1.0f : 0.0f);

    // The same instance is prepared again for each size, so a latency left over from the previous
    // one would show. At 48 kHz in Live Mode it must go from 232 to 1192, while without Live Mode
    // it stays at 1114.
    for (const auto block : { 64, 128, 256, 512, 1024 })
    {
        plugin->prepare (rate, block);
        EXPECT_EQ (plugin->getLatencySamples(), expectedLatency (rate, live, block))
            << rate << " Hz, block " << block << ", live " << live;
    }
}

// Combine pairs each built format with each of the ten rate and mode cases. No name generator is
// given, so the cases are numbered.
INSTANTIATE_TEST_SUITE_P (Latency, ReportedLatency, ::testing::Combine (::testing::ValuesIn (builtFormats()), ::testing::Values (
    RateAndMode { 44100.0, false }, RateAndMode { 48000.0, false }, RateAndMode { 88200.0, false },
    RateAndMode { 96000.0, false }, RateAndMode { 192000.0, false },
    RateAndMode { 44100.0, true },  RateAndMode { 48000.0, true },  RateAndMode { 88200.0, true },
    RateAndMode { 96000.0, true },  RateAndMode { 192000.0, true })));

class LatencyChange : public ::testing::TestWithParam<PluginFormat> {};

// Unlike the test above, prepare() is not called again after the switch: the new latency has to
// arrive while the plug-in is processing.
TEST_P (LatencyChange, TogglingLiveModeWhileRunningReachesTheHost)
{
    auto plugin = loadKestorpad (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->prepare (48000.0, 512);
    ASSERT_EQ (plugin->getLatencySamples(), 1114);

    const auto input = drumTrack (2, 2048, 48000.0, { 0 });
    kpadhost::HostPlayHead head (48000.0, 120.0);
    setParameter (*plugin, "liveMode", 1.0f);
    // Four blocks of 512 run after the change, so the plug-in processes audio with the new setting
    // before the wait.
    renderThrough (*plugin, input, 512, 0, &head);
    // The wait is given the old latency, 1114, and must return the new one, 512 + 168.
    EXPECT_EQ (plugin->waitForLatencyChange (1114, 10000), 680);

    // Switching back checks the other direction, now waiting from 680.
    setParameter (*plugin, "liveMode", 0.0f);
    renderThrough (*plugin, input, 512, 0, &head);
    EXPECT_EQ (plugin->waitForLatencyChange (680, 10000), 1114);
}

INSTANTIATE_TEST_SUITE_P (Formats, LatencyChange, ::testing::ValuesIn (builtFormats()), FormatCaseName());
