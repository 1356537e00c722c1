/*
 * Checks how many samples of delay the processor reports to its host. With Live Mode off the
 * expected figure depends on the sample rate alone; with it on it grows with the block size up to
 * a cap. The tests prepare the processor, change a parameter or the buffer size, run a block and
 * compare the reported value. A changed parameter counts from the next processBlock or
 * prepareToPlay, so the order of these calls matters.
 */
#include "ProcessorTestSupport.h"

// The look-ahead latency: its rule, its report at preparation and its
// re-report inside processBlock when Live Mode or the block size changes it.

using namespace ProcessorTest;

namespace
{
/** Counts the latency changes the processor reports to its host. */
struct LatencyListener : juce::AudioProcessorListener
{
    int latencyReports = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // JUCE sends this callback for other changes too; the flag keeps them out of the count.
        if (details.latencyChanged)
            ++latencyReports;
    }
};

// Expected latency with Live Mode on: the block plus 3.5 ms, at most 8192 samples. At 48 kHz a
// block of 512 gives 512 + 168 = 680. Holds for blocks of one sample or more; the processor counts
// an empty block as one.
int liveLatency (double sampleRate, int block)
{
    return std::min (8192, std::min (block, 8192) + (int) std::nearbyint (sampleRate * 0.0035));
}

struct RateCase
{
    double rate;
    // With Live Mode off: about 23.2 ms at each listed rate.
    int offLatency;
};
} // namespace

class LatencyAtRate : public ProcessorFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P (LatencyAtRate, PreparationReportsTheLookAheadForEveryBlockSize)
{
    const auto [sampleRate, offLatency] = GetParam();

    for (const bool live : { false, true })
    {
        setParameter (processor, ParameterIds::liveMode, live ? 1.0f : 0.0f);

        for (const int block : { 64, 128, 256, 512, 1024 })
        {
            // The live pass starts again at 64 after 1024 was prepared, so a preparation must
            // replace the earlier block size, not keep the largest.
            processor.prepareToPlay (sampleRate, block);
            const auto expected = live ? liveLatency (sampleRate, block) : offLatency;
            EXPECT_EQ (processor.getLatencySamples(), expected) << sampleRate << " Hz, block " << block << ", live " << live;
            EXPECT_EQ (processor.getLookAheadSamples(), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (CommonRates, LatencyAtRate,
                          ::testing::Values (RateCase { 44100.0, 1023 }, RateCase { 48000.0, 1114 },
                                             RateCase { 88200.0, 2046 }, RateCase { 96000.0, 2227 },
                                             RateCase { 176400.0, 4092 }, RateCase { 192000.0, 4454 }));

TEST_F (ProcessorFixture, LatencyRuleEdgeCases)
{
    processor.prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor.computeLatencySamples (true, 512), 680);
    EXPECT_EQ (processor.computeLatencySamples (true, 10000), 8192);
    EXPECT_EQ (processor.computeLatencySamples (true, 0), 1 + 168);
    EXPECT_EQ (processor.computeLatencySamples (false, 10000), 1114);

    processor.prepareToPlay (44100.0, 64);
    EXPECT_EQ (processor.computeLatencySamples (true, 64), 218);

    // Without a usable rate the latency falls back to one sample, not zero.
    processor.prepareToPlay (0.0, 64);
    EXPECT_EQ (processor.computeLatencySamples (false, 64), 1);
    EXPECT_EQ (processor.getLatencySamples(), 1);
}

TEST_F (ProcessorFixture, SamePreparationTwiceReportsTheLatencyOnce)
{
    LatencyListener listener;
    processor.addListener (&listener);
    processor.prepareToPlay (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    // JUCE notifies listeners only when the latency value changes, so the second preparation stays
    // silent.
    EXPECT_EQ (listener.latencyReports, 1);
    // The listener is a local and the processor outlives it, so it has to be removed before the
    // test ends.
    processor.removeListener (&listener);
}

TEST_F (ProcessorFixture, LiveModeToggleReReportsTheLatencyInTheSameBlock)
{
    ASSERT_TRUE (setLayout (processor, 2));
    LatencyListener listener;
    processor.prepareToPlay (48000.0, 512);
    // Added after the preparation, whose own report is therefore not counted.
    processor.addListener (&listener);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();

    setParameter (processor, ParameterIds::liveMode, 1.0f);
    EXPECT_EQ (processor.getLatencySamples(), 1114);   // nothing happens before the next block
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 680);
    EXPECT_EQ (listener.latencyReports, 1);

    processor.processBlock (buffer, midi);
    EXPECT_EQ (listener.latencyReports, 1);

    setParameter (processor, ParameterIds::liveMode, 0.0f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 1114);
    EXPECT_EQ (listener.latencyReports, 2);
    processor.removeListener (&listener);
}

TEST_F (ProcessorFixture, ALargerBlockRaisesTheLiveModeLatency)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::liveMode, 1.0f);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), 424);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    // Twice the prepared block size: the latency goes from 256 + 168 to 512 + 168 within this
    // call.
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 680);

    // A smaller block afterwards keeps the largest size seen.
    buffer.setSize (2, 128);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getLatencySamples(), 680);
}
