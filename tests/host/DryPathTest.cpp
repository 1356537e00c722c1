// With no samples loaded only the dry share reaches the output: the input after the input
// gain, delayed by exactly the reported latency, in every format built.
#include "HostTestSupport.h"

using namespace hosttest;

namespace
{
struct DryCase
{
    double sampleRate;
    // Serves both as the size given to prepare and as the render's block size; in Live Mode it
    // also enters the expected latency.
    int blockSize;
    bool liveMode;
    bool mono;
    kpadhost::SidechainMode sidechain;
};

// GoogleTest prints a case through this in its messages. The side-chain is named from the layout
// itself: getChannelSet (true, 1) is the second input bus.
std::ostream& operator<< (std::ostream& os, const DryCase& c)
{
    return os << c.sampleRate << " Hz, block " << c.blockSize << (c.liveMode ? ", live" : "")
              << (c.mono ? ", mono" : ", stereo") << ", sidechain "
              << kpadhost::describeChannelSet (kpadhost::makeLayout (c.mono, c.sidechain).getChannelSet (true, 1));
}

class DryPath : public ::testing::TestWithParam<std::tuple<PluginFormat, DryCase>>
{
protected:
    /** Loads, lays out and prepares the plug-in with the parameters set, then renders a drum
        track (and a different sidechain track when the layout has one). */
    juce::AudioBuffer<float> render (const std::vector<std::pair<const char*, float>>& parameters)
    {
        const auto& [format, c] = GetParam();
        plugin = loadKestorpad (format, c.sampleRate, c.blockSize);

        // The load has already recorded a failure, so returning an empty buffer only keeps the
        // null pointer from being used below.
        if (plugin == nullptr)
            return {};

        // Layout and parameters go in before prepare, because the latency read after it depends on
        // Live Mode.
        EXPECT_TRUE (plugin->applyLayout (kpadhost::makeLayout (c.mono, c.sidechain)));
        setParameter (*plugin, "liveMode", c.liveMode ? 1.0f : 0.0f);

        for (const auto& [id, value] : parameters)
            setParameter (*plugin, id, value);

        plugin->prepare (c.sampleRate, c.blockSize);
        latency = plugin->getLatencySamples();
        EXPECT_EQ (latency, expectedLatency (c.sampleRate, c.liveMode, c.blockSize));

        const auto frames = (int) (c.sampleRate * 0.4);
        input = drumTrack (c.mono ? 1 : 2, frames, c.sampleRate, { 0, frames / 3, frames / 2 + 7 });
        // The onsets differ from those of the main input, so side-chain audio leaking into the
        // output would break the comparison.
        const auto sidechain = drumTrack (2, frames, c.sampleRate, { 1000, frames / 4 });
        kpadhost::HostPlayHead head (c.sampleRate, 120.0);
        // The extra frames let the whole delayed input come out, followed by three blocks of
        // silence: at 48 kHz and block 512 that is 19200 + 1114 + 1536 = 21850 frames.
        return renderThrough (*plugin, input, c.blockSize, latency + 3 * c.blockSize, &head, &sidechain);
    }

    std::unique_ptr<kpadhost::HostedPlugin> plugin;
    // The input and the latency are filled in by render(), so a test calls that before it compares
    // anything.
    juce::AudioBuffer<float> input;
    int latency = 0;
};
} // namespace

// -6 dB on -24..12 is position 18/36 = 0.5. If that gain reached the dry share, samples would
// shrink to about 0.501 of the input and the comparison, which has no tolerance, would fail.
TEST_P (DryPath, MixZeroIsTheDelayedInputAndIgnoresTheOutputGain)
{
    const auto output = render ({ { "mix", 0.0f }, { "output", normalised (-6.0f, -24.0f, 12.0f) } });
    ASSERT_GT (latency, 0);
    expectDelayedCopy (input, output, latency, 1.0f);
}

TEST_P (DryPath, MixZeroCarriesTheInputGain)
{
    // +6 dB sits at 30/48 = 0.625 and multiplies by about 1.995; the small relative tolerance
    // leaves room for rounding in that gain.
    const auto output = render ({ { "mix", 0.0f }, { "inputGain", normalised (6.0f, -24.0f, 24.0f) } });
    expectDelayedCopy (input, output, latency, std::pow (10.0f, 6.0f * 0.05f), 1.0e-5f);
}

TEST_P (DryPath, MixOneIsSilentWithoutSamples)
{
    const auto output = render ({ { "mix", 1.0f } });
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

TEST_P (DryPath, HalfMixScalesTheDelayedDryByMixAndOutputGain)
{
    // The expected factor is 0.5 for the mix times about 0.501 for -6 dB, so about 0.251; unlike
    // at mix 0, the output gain counts here.
    const auto output = render ({ { "mix", 0.5f }, { "output", normalised (-6.0f, -24.0f, 12.0f) } });
    expectDelayedCopy (input, output, latency, 0.5f * std::pow (10.0f, -6.0f * 0.05f), 1.0e-5f);
}

namespace
{
const DryCase dryCases[] {
    // In this order the cases expect latencies of 1114, 1023, 2227, 424, 1178 and 1114 frames; the
    // fourth, for example, is live with 256 + 168.
    DryCase { 48000.0, 512,  false, false, kpadhost::SidechainMode::disabled },
    DryCase { 44100.0, 64,   false, true,  kpadhost::SidechainMode::disabled },
    DryCase { 96000.0, 1000, false, false, kpadhost::SidechainMode::stereo },
    DryCase { 48000.0, 256,  true,  true,  kpadhost::SidechainMode::mono },
    DryCase { 44100.0, 1024, true,  false, kpadhost::SidechainMode::disabled },
    DryCase { 48000.0, 37,   false, false, kpadhost::SidechainMode::mono }
};

/** Every case in the VST3; in the LV2 the cases of a stereo input with the side-chain stereo or
    off: an LV2's ports are fixed in its description, so the LV2 takes no mono bus. */
std::vector<std::tuple<PluginFormat, DryCase>> dryCasesInEveryFormat()
{
    std::vector<std::tuple<PluginFormat, DryCase>> cases;

    // Of the six cases above, an LV2 keeps the first, third and fifth.
    for (const auto format : builtFormats())
        for (const auto& c : dryCases)
            if (format != PluginFormat::lv2 || (! c.mono && c.sidechain != kpadhost::SidechainMode::mono))
                cases.emplace_back (format, c);

    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (DryPath, DryPath, ::testing::ValuesIn (dryCasesInEveryFormat()));

class DryPathInFormat : public ::testing::TestWithParam<PluginFormat> {};

TEST_P (DryPathInFormat, DelayedDryWhetherPlayingStoppedOrWithoutPlayHead)
{
    const auto input = drumTrack (2, 20000, 48000.0, { 0, 9000 });

    for (int mode = 0; mode < 3; ++mode)
    {
        // A new instance for each mode, so no audio or transport state carries over from the one
        // before.
        auto plugin = loadKestorpad (GetParam());
        ASSERT_NE (plugin, nullptr);
        setParameter (*plugin, "mix", 0.0f);
        plugin->prepare (48000.0, 512);

        kpadhost::HostPlayHead head (48000.0, 120.0);
        head.setPlaying (mode == 0);
        head.setPosition (96000);
        SCOPED_TRACE (mode == 0 ? "playing" : mode == 1 ? "stopped" : "no play head");
        expectDelayedCopy (input, renderThrough (*plugin, input, 512, 1114, mode == 2 ? nullptr : &head), 1114, 1.0f);
    }
}

TEST_P (DryPathInFormat, IrregularHostBlocksKeepTheDelayExact)
{
    auto plugin = loadKestorpad (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "mix", 0.0f);
    plugin->prepare (48000.0, 512);

    const auto input = drumTrack (2, 20000, 48000.0, { 0, 7001, 15000 });
    kpadhost::HostPlayHead head (48000.0, 120.0);
    // No block is longer than the 512 frames prepared, but lengths down to a single frame put the
    // block borders at uneven places in the hits.
    const auto output = renderThrough (*plugin, input, 512, 1114, &head, nullptr, { 512, 17, 300, 1, 511, 64 });
    expectDelayedCopy (input, output, 1114, 1.0f);
}

TEST_P (DryPathInFormat, PreparingAgainAtAnotherRateDelaysByTheNewLatency)
{
    auto plugin = loadKestorpad (GetParam(), 44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    setParameter (*plugin, "mix", 0.0f);

    // One instance goes through all three rates and must report 1023, 2227 and 1114 frames in
    // turn. A delay or audio kept from the previous round would show up as a mismatch.
    for (const auto rate : { 44100.0, 96000.0, 48000.0 })
    {
        plugin->prepare (rate, 256);
        const auto latency = expectedLatency (rate, false, 256);
        ASSERT_EQ (plugin->getLatencySamples(), latency);

        const auto input = drumTrack (2, 9000, rate, { 3, 5000 });
        SCOPED_TRACE (rate);
        expectDelayedCopy (input, renderThrough (*plugin, input, 256, latency), latency, 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, DryPathInFormat, ::testing::ValuesIn (builtFormats()), FormatCaseName());
