#include <gtest/gtest.h>
#include "SampleAnalysis.h"
#include <cmath>

// Analysis figures on synthetic audio: frame conversion in single precision,
// linear conversion between rates, level windows, onset and polarity.

using namespace kestorpad::SampleAnalysis;

namespace
{
juce::AudioBuffer<float> silent (int channels, int frames)
{
    juce::AudioBuffer<float> audio (channels, frames);
    audio.clear();
    return audio;
}

/** A one-millisecond half-sine lobe of the given sign starting at frame start. */
juce::AudioBuffer<float> lobe (double rate, int start, float sign, int channels = 1)
{
    auto audio = silent (channels, (int) rate / 10);
    const auto width = (int) std::lround (rate * 0.001);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < width; ++i)
            audio.setSample (c, start + i, sign * (float) std::sin (3.141592653589793 * (i + 0.5) / width));
    return audio;
}
} // namespace

TEST (SampleAnalysis, DurationsBecomeFramesInSinglePrecision)
{
    struct Case { double rate; float seconds; int frames; };
    const Case cases[] = { { 44100, 0.015f, 662 }, { 44100, 0.025f, 1102 }, { 44100, 0.25f, 11025 }, { 44100, 0.006f, 265 },
                           { 48000, 0.015f, 720 }, { 48000, 0.025f, 1200 }, { 48000, 0.25f, 12000 }, { 48000, 0.006f, 288 },
                           { 44100, 0.00015f, 7 }, { 0, 0.25f, 0 }, { 1.0e300, 0.25f, 1000000000 } };
    for (const auto& c : cases)
        EXPECT_EQ (framesFor (c.rate, c.seconds), c.frames) << c.rate << " " << c.seconds;
}

TEST (SampleAnalysis, LinearConversionLengthsAndValues)
{
    juce::AudioBuffer<float> ramp (2, 441);
    for (int i = 0; i < 441; ++i)
    {
        ramp.setSample (0, i, (float) i);
        ramp.setSample (1, i, -(float) i);
    }

    const auto up = resampleLinear (ramp, 44100.0, 48000.0);
    EXPECT_EQ (up.getNumSamples(), 480);
    EXPECT_EQ (up.getNumChannels(), 2);
    EXPECT_FLOAT_EQ (up.getSample (0, 1), (float) (44100.0 / 48000.0));
    EXPECT_FLOAT_EQ (up.getSample (1, 1), -(float) (44100.0 / 48000.0));
    EXPECT_FLOAT_EQ (up.getSample (0, 479), 440.0f);   // past the last input frame: the last value

    const auto down = resampleLinear (ramp, 48000.0, 24000.0);
    EXPECT_EQ (down.getNumSamples(), 221);   // 220.5 rounds away from zero
    EXPECT_FLOAT_EQ (down.getSample (0, 100), 200.0f);

    EXPECT_EQ (resampleLinear (ramp, 0.0, 48000.0).getNumSamples(), 441);
    EXPECT_EQ (resampleLinear (silent (1, 1), 48000.0, 1.0).getNumSamples(), 1);
}

TEST (SampleAnalysis, PeakRmsAndNonFiniteValues)
{
    auto audio = silent (2, 4);
    audio.setSample (0, 0, 0.5f);
    audio.setSample (1, 3, -1.0f);
    audio.setSample (0, 2, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 1, std::numeric_limits<float>::infinity());
    replaceNonFiniteSamples (audio);
    EXPECT_EQ (audio.getSample (0, 2), 0.0f);
    EXPECT_EQ (audio.getSample (1, 1), 0.0f);

    const auto measures = measurePeakAndRms (audio);
    EXPECT_FLOAT_EQ (measures.peak, 1.0f);
    EXPECT_FLOAT_EQ (measures.rms, std::sqrt (1.25f / 8.0f));
    EXPECT_FLOAT_EQ (peakAcrossChannels (audio, 3), 1.0f);
    EXPECT_EQ (peakAcrossChannels (juce::AudioBuffer<float>(), 0), 0.0f);
}

TEST (SampleAnalysis, WindowLevels)
{
    auto audio = silent (1, 100);
    for (int i = 50; i < 60; ++i)
        audio.setSample (0, i, 0.5f);

    EXPECT_FLOAT_EQ (measureWindowRms (audio, 50, 10), 0.5f);
    EXPECT_FLOAT_EQ (measureWindowRms (audio, 95, 10), 0.0f);                 // clipped at the end
    EXPECT_FLOAT_EQ (measureWindowRms (audio, 500, 0), 0.0f);                 // start clamped to the last frame
    EXPECT_FLOAT_EQ (measureMaxWindowRms (audio, 10, 100), 0.5f);
    EXPECT_FLOAT_EQ (measureMaxWindowRms (audio, 10, 55), std::sqrt (0.25f * 5.0f / 10.0f));   // only starts 0..45
    EXPECT_FLOAT_EQ (measureMaxWindowRms (audio, 1000, 100), std::sqrt (0.25f * 10.0f / 100.0f));
    EXPECT_EQ (levelToDb (0.0f), -120.0f);
    EXPECT_NEAR (levelToDb (0.5f), -6.0206f, 1.0e-4f);
}

TEST (SampleAnalysis, LevelWithAndWithoutAutoTrim)
{
    // 20 ms of silence, then a steady 0.5 tone: the first 15 ms alone hear nothing.
    const double rate = 48000.0;
    auto audio = silent (1, 24000);
    for (int i = 960; i < 24000; ++i)
        audio.setSample (0, i, 0.5f);

    EXPECT_NEAR (measureLevelDb (audio, rate, true), -6.0206f, 1.0e-3f);
    EXPECT_EQ (measureLevelDb (audio, rate, false), -120.0f);
    EXPECT_EQ (measureLevelDb (silent (1, 10), rate, true), -120.0f);
}

TEST (SampleAnalysis, ImpulseOnsetAndPolarity)
{
    const double rate = 44100.0;
    auto audio = silent (2, 44100);
    audio.setSample (1, 4410, 1.0f);

    EXPECT_EQ (findOnsetSample (audio, 1.0f, rate), 4403);
    EXPECT_FALSE (detectPolarityFlip (audio, 4410, rate));   // one frame is no excursion

    EXPECT_EQ (findOnsetSample (silent (1, 1000), 0.0f, rate), 0);
    EXPECT_FALSE (detectPolarityFlip (silent (1, 1000), 0, rate));
    EXPECT_EQ (findOnsetSample (audio, 1.0e-9f, rate), 0);
}

TEST (SampleAnalysis, PolarityFollowsTheFirstSignificantExcursion)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto start = (int) (rate * 0.02);
        const auto positive = lobe (rate, start, 1.0f, 2);
        const auto onset = findOnsetSample (positive, 1.0f, rate);
        EXPECT_LE (onset, start);
        EXPECT_GE (onset, start - (int) (rate * 0.001));
        EXPECT_TRUE (detectPolarityFlip (positive, onset, rate)) << rate;
        EXPECT_FALSE (detectPolarityFlip (lobe (rate, start, -1.0f, 2), onset, rate)) << rate;
    }

    // A wobble below 22 % of the window's maximum never starts a run: the later lobe decides.
    const double rate = 48000.0;
    auto audio = lobe (rate, 960, -1.0f);
    for (int i = 0; i < 900; ++i)
        audio.setSample (0, i, 0.2f * (float) std::sin (0.05 * i));
    EXPECT_FALSE (detectPolarityFlip (audio, 0, rate));
}

TEST (SampleAnalysis, NoiseEstimateOnlyForPeaksBeyondTwelveMilliseconds)
{
    // A noise bed at 4 % of the peak under a 5 ms ramp. Found late, the ramp's quiet
    // lead-in raises the thresholds above the bed; found within 12 ms, the plain
    // thresholds already fire on the bed itself.
    const double rate = 48000.0;
    const auto withRampAt = [&] (int start)
    {
        auto audio = silent (1, 9600);
        for (int i = 0; i < 9600; ++i)
            audio.setSample (0, i, 0.04f * (float) std::sin (0.7 * i));
        for (int i = 0; i < 240; ++i)
            audio.setSample (0, start + i, (float) (i + 1) / 240.0f);
        return findOnsetSample (audio, 1.0f, rate);
    };

    EXPECT_LT (withRampAt (100), 20);
    const auto late = withRampAt (1000);
    EXPECT_GE (late, 1005);
    EXPECT_LE (late, 1025);
}
