/*
 * Renders known signals through the processor and compares the output sample by sample with values
 * worked out here. Tests set the layout and parameters, call prepareToPlay, then render, and use
 * the reported latency to find where the input must reappear. The first ones vary mix, gain, block
 * size and channel count. The later ones send a constant level, so that a cleared delay line can
 * be measured as a run of zeros, and the last one plays a buffer through the wet side.
 */
#include "ProcessorTestSupport.h"

// The dry path with no samples loaded: the output is the gain-applied input
// delayed by exactly the look-ahead, mixed with a silent wet signal.

using namespace ProcessorTest;

namespace
{
struct DryCase
{
    int channels;
    int blockSize;
    float inputGainDb;
};

/** Expected output of mix 0: input x input gain, delayed by latency, zero before. */
float delayedDry (const std::vector<float>& input, int index, int latency, float gain)
{
    // With a latency of 1114, index 1113 still gives 0 and index 1114 gives input[0] x gain. The
    // test comes first so that index - latency is never negative when it is cast to size_t.
    return index < latency ? 0.0f : input[(size_t) (index - latency)] * gain;
}
} // namespace

// Adds the case to the shared fixture, so the TEST_F tests below can use ProcessorFixture without
// being parameterised.
class DryDelay : public ProcessorFixture, public ::testing::WithParamInterface<DryCase> {};

TEST_P (DryDelay, MixZeroIsTheGainAppliedInputDelayedByTheLatencyBitExact)
{
    const auto param = GetParam();
    ASSERT_TRUE (setLayout (processor, param.channels));
    setParameter (processor, ParameterIds::mix, 0.0f);
    setParameter (processor, ParameterIds::output, -24.0f);   // ignored at mix 0
    setParameter (processor, ParameterIds::bypass, 1.0f);     // read by nothing
    setParameter (processor, ParameterIds::inputGain, param.inputGainDb);
    processor.prepareToPlay (48000.0, param.blockSize);

    const auto latency = processor.getLatencySamples();
    // Pins the look-ahead at 48 kHz with live mode at its default, off. Without the fixed number a
    // changed latency would go unnoticed, because the expected signal shifts along with it.
    ASSERT_EQ (latency, 1114);
    // Taken from the value the processor holds, not from the case, because the comparison below is
    // exact and a rounding in the stored parameter would otherwise fail it.
    const auto gain = juce::Decibels::decibelsToGain (rawValue (processor, ParameterIds::inputGain), -100.0f);
    const auto input = makeSignal (param.channels, 5000);
    const auto output = render (processor, input, param.blockSize);

    for (int c = 0; c < param.channels; ++c)
        for (int i = 0; i < 5000; ++i)
            ASSERT_EQ (output[(size_t) c][(size_t) i], delayedDry (input[(size_t) c], i, latency, gain))
                << "channel " << c << " sample " << i;
}

// The block sizes run from a single sample to 4096, longer than the delay itself. 333 does not
// divide 5000, so the signal ends in a remainder of 5 samples.
INSTANTIATE_TEST_SUITE_P (MonoAndStereo, DryDelay,
                          ::testing::Values (DryCase { 1, 512, 0.0f }, DryCase { 2, 512, 0.0f },
                                             DryCase { 2, 1, 0.0f }, DryCase { 1, 333, 6.0f },
                                             DryCase { 2, 64, -12.5f }, DryCase { 2, 4096, 24.0f }));

// Mix is left at its default of 1, so any dry signal leaking through would show as a non-zero
// sample.
TEST_F (ProcessorFixture, MixOneWithNothingLoadedIsSilent)
{
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (44100.0, 256);
    const auto output = render (processor, makeSignal (2, 4000), 256);

    for (const auto& channel : output)
        for (auto sample : channel)
            ASSERT_EQ (sample, 0.0f);
}

// Unlike at mix 0, the output gain counts here: 0.5 x 0.501 leaves about a quarter of the input.
// The order of the multiplications may differ from the processor's, hence a tolerance instead of
// an exact match.
TEST_F (ProcessorFixture, HalfMixScalesTheDelayedDryByHalfAndTheOutputGain)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.5f);
    setParameter (processor, ParameterIds::output, -6.0f);
    processor.prepareToPlay (44100.0, 128);

    const auto latency = processor.getLatencySamples();
    const auto outputGain = juce::Decibels::decibelsToGain (-6.0f);
    const auto input = makeSignal (2, 3000);
    const auto output = render (processor, input, 128);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_NEAR (output[(size_t) c][(size_t) i], delayedDry (input[(size_t) c], i, latency, 1.0f) * 0.5f * outputGain, 1.0e-6f);
}

TEST_F (ProcessorFixture, StereoAfterAMonoPreparationStillDelaysBothChannels)
{
    // The dry-delay ring always has room for two channels, so a layout change
    // without a new preparation never indexes past it.
    ASSERT_TRUE (setLayout (processor, 1));
    setParameter (processor, ParameterIds::mix, 0.0f);
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getHistoryChannelCount(), 2);

    // No second prepareToPlay follows, so both channels have to work with what the mono
    // preparation set up.
    ASSERT_TRUE (setLayout (processor, 2));
    const auto input = makeSignal (2, 3000);
    const auto output = render (processor, input, 512);
    const auto latency = processor.getLatencySamples();

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (output[(size_t) c][(size_t) i], delayedDry (input[(size_t) c], i, latency, 1.0f));
}

namespace
{
/** Constant input, so a cleared delay line shows as a run of zeros. */
std::vector<std::vector<float>> constantSignal (int length, float value = 0.5f)
{
    return { std::vector<float> ((size_t) length, value), std::vector<float> ((size_t) length, value) };
}

// Stops at the first non-zero sample; a channel of nothing but zeros gives its full length.
int leadingZeros (const std::vector<float>& channel)
{
    int count = 0;
    while (count < (int) channel.size() && channel[(size_t) count] == 0.0f)
        ++count;
    return count;
}
} // namespace

TEST_F (ProcessorFixture, TransportStartClearsTheDelayLineAndStopDoesNot)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.0f);
    TestPlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 256);
    const auto latency = processor.getLatencySamples();

    // 4096 samples are more than the latency, so the line holds nothing but 0.5 when the transport
    // starts.
    render (processor, constantSignal (4096), 256);   // stopped: the line fills

    head.playing = true;
    const auto started = render (processor, constantSignal (2048), 256);
    // Exactly one latency of zeros means one clear, at the first playing block. A clear in every
    // block would give 2048 zeros, and no clear would give none.
    EXPECT_EQ (leadingZeros (started[0]), latency);
    EXPECT_EQ (leadingZeros (started[1]), latency);

    head.playing = false;
    const auto stopped = render (processor, constantSignal (512), 256);
    EXPECT_EQ (leadingZeros (stopped[0]), 0);

    // The play head is a local that dies before the fixture's processor, so the pointer must not
    // stay behind.
    processor.setPlayHead (nullptr);
}

TEST_F (ProcessorFixture, LiveModeChangeClearsTheDelayLineWithinTheSameBlock)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::mix, 0.0f);
    processor.prepareToPlay (48000.0, 512);
    render (processor, constantSignal (4096), 512);

    // Set after preparation and without a new one, so the next render has to pick up the change
    // itself.
    setParameter (processor, ParameterIds::liveMode, 1.0f);
    const auto afterToggle = render (processor, constantSignal (2048), 512);
    EXPECT_EQ (processor.getLatencySamples(), 680);
    // The old line was full of 0.5, so a sample kept from it would end the run before 680.
    EXPECT_EQ (leadingZeros (afterToggle[0]), 680);
    EXPECT_EQ (afterToggle[0][680], 0.5f);
}

TEST_F (ProcessorFixture, FilePreviewPlaysIntoTheWetSignalUntilStopped)
{
    ASSERT_TRUE (setLayout (processor, 2));
    setParameter (processor, ParameterIds::output, -6.0f);
    processor.prepareToPlay (44100.0, 64);

    auto preview = std::make_unique<juce::AudioBuffer<float>> (1, 100);   // mono: both sides get channel 0
    // A ramp from 0.01 to 1.0 gives each sample its own value, so a skipped or repeated one shows,
    // also where the first 64-sample block ends.
    for (int i = 0; i < 100; ++i)
        preview->setSample (0, i, 0.01f * (float) (i + 1));
    processor.filePreview.publish (std::move (preview));

    const auto silence = std::vector<std::vector<float>> (2, std::vector<float> (256, 0.0f));
    const auto output = render (processor, silence, 64);
    const auto gain = juce::Decibels::decibelsToGain (-6.0f);

    for (int i = 0; i < 256; ++i)
    {
        const auto expected = i < 100 ? 0.01f * (float) (i + 1) * gain : 0.0f;
        ASSERT_FLOAT_EQ (output[0][(size_t) i], expected) << i;
        ASSERT_FLOAT_EQ (output[1][(size_t) i], expected) << i;
    }

    // A new preview replaces the old one; the old buffer is freed off the audio thread.
    processor.filePreview.publish (std::make_unique<juce::AudioBuffer<float>> (2, 1000));
    EXPECT_EQ (processor.filePreview.retiredCount(), 0);

    processor.filePreview.publish (std::make_unique<juce::AudioBuffer<float>> (juce::AudioBuffer<float> (2, 1000)));
    processor.filePreview.requestStop();
    // At most 64 of the 1000 samples can have played by now, so it is the stop request and not the
    // end of the buffer that ends the preview.
    render (processor, silence, 64);
    EXPECT_FALSE (processor.filePreview.isPlaying());
}
