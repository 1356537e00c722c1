/*
 * Checks number-to-number maps by feeding each one fixed inputs and comparing with worked results,
 * including inputs outside the range and NaN. The threshold map is also run forwards and back, so
 * its two directions must agree. The filter part first compares coefficient sets, then measures
 * the magnitude response of built filters, and last rewrites a coefficient object in place. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "detection/DetectorMath.h"

// The maps from parameter values to detector quantities: threshold, sensitivity,
// time constants, windows and the input filters' cutoffs.

TEST (ParameterMapping, ThresholdDetailToDecibels)
{
    // The curve is not a straight line: it falls 0.75 dB over the first 0.05 of detail and 4 dB
    // over the last 0.05. Details of -3 and 7 are held to the ends of the range.
    const std::pair<float, float> cases[] = {
        { 0.0f, -8.5f }, { 0.5f, -19.0f }, { 1.0f, -46.0f }, { 0.25f, -13.0f },
        { 0.95f, -42.0f }, { -3.0f, -8.5f }, { 7.0f, -46.0f }, { 0.05f, -9.25f },
    };

    for (const auto& [detail, db] : cases)
        EXPECT_NEAR (thresholdDetailToDb (detail), db, 1.0e-4f) << detail;

    // NaN fails every ordered comparison, so a plain clamp can let it through; here it must give
    // the same value as detail 1.
    EXPECT_EQ (thresholdDetailToDb (std::nanf ("")), -46.0f);
}

TEST (ParameterMapping, DecibelsBackToDetailInvertTheTable)
{
    EXPECT_NEAR (thresholdDbToDetail (-19.0f), 0.5f, 1.0e-6f);
    EXPECT_NEAR (thresholdDbToDetail (-17.75f), 0.45f, 1.0e-6f);
    EXPECT_NEAR (thresholdDbToDetail (-8.5f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (thresholdDbToDetail (-46.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (thresholdDbToDetail (-60.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (thresholdDbToDetail (0.0f), 0.0f, 1.0e-6f);

    for (int step = 0; step <= 100; ++step)
    {
        const auto detail = (float) step / 100.0f;
        EXPECT_NEAR (thresholdDbToDetail (thresholdDetailToDb (detail)), detail, 1.0e-5f) << detail;
    }
}

TEST (ParameterMapping, SensitivityToFactor)
{
    EXPECT_FLOAT_EQ (sensitivityToFactor (0.0f), 0.22f);
    EXPECT_FLOAT_EQ (sensitivityToFactor (0.8f), 1.0f);
    // 0.4 is half of 0.8, the point where the factor reaches 1, which gives the 0.5 under the
    // power.
    EXPECT_NEAR (sensitivityToFactor (0.4f), 0.22f + 0.78f * std::pow (0.5f, 0.72f), 1.0e-6f);
    EXPECT_NEAR (sensitivityToFactor (0.4f), 0.6935f, 1.0e-4f);
    EXPECT_FLOAT_EQ (sensitivityToFactor (2.0f), 1.0f);
    EXPECT_FLOAT_EQ (sensitivityToFactor (-1.0f), 0.22f);
}

TEST (ParameterMapping, OnePoleCoefficientAndWindows)
{
    // 8 ms at 48 kHz is 384 samples.
    EXPECT_NEAR (onePoleCoefficient (8.0f, 48000.0), 1.0f - std::exp (-1.0f / 384.0f), 1.0e-7f);
    EXPECT_NEAR (onePoleCoefficient (0.0f, 48000.0), 1.0f - std::exp (-1.0f / 0.48f), 1.0e-6f);   // 1e-5 s floor
    EXPECT_GT (onePoleCoefficient (0.05f, 44100.0), onePoleCoefficient (2.0f, 44100.0));

    EXPECT_EQ (windowSamples (48000.0, 13.5f), 648);
    EXPECT_EQ (windowSamples (44100.0, 13.5f), 595);
    EXPECT_EQ (windowSamples (1000.0, 2.5f), 2);    // halves go to the even neighbour
    EXPECT_EQ (windowSamples (1000.0, 3.5f), 4);
    // A window is at least one sample long, even for 0 ms.
    EXPECT_EQ (windowSamples (48000.0, 0.0f), 1);
}

TEST (ParameterMapping, ButterworthMakersClampTheCutoffAndMeetTheirResponse)
{
    const auto rate = 44100.0;
    // 19845 Hz is 0.45 times the 44100 Hz rate, the upper limit for both makers.
    EXPECT_EQ (computeLowPassCoefficients (rate, 20000.0f), computeLowPassCoefficients (rate, 19845.0f));
    EXPECT_EQ (computeLowPassCoefficients (rate, 10.0f), computeLowPassCoefficients (rate, 20.0f));
    EXPECT_EQ (computeHighPassCoefficients (rate, 1.0e6f), computeHighPassCoefficients (rate, 19845.0f));

    const auto lowPass = makeLowPassCoefficients (rate, 1000.0f);
    const auto highPass = makeHighPassCoefficients (rate, 1000.0f);
    const auto halfPower = 1.0 / std::sqrt (2.0);
    EXPECT_NEAR (lowPass->getMagnitudeForFrequency (1000.0, rate), halfPower, 1.0e-3);
    EXPECT_NEAR (highPass->getMagnitudeForFrequency (1000.0, rate), halfPower, 1.0e-3);
    EXPECT_NEAR (lowPass->getMagnitudeForFrequency (10.0, rate), 1.0, 1.0e-3);
    EXPECT_NEAR (highPass->getMagnitudeForFrequency (10.0, rate), 0.0, 1.0e-3);
    EXPECT_NEAR (highPass->getMagnitudeForFrequency (20000.0, rate), 1.0, 1.0e-2);
}

TEST (ParameterMapping, CoefficientsAreRewrittenInPlace)
{
    auto coefficients = makeHighPassCoefficients (48000.0, 58.0f);
    // The address is taken before the rewrite, so a replaced array would show as a different
    // pointer.
    const auto* storage = coefficients->getRawCoefficients();
    assignBiquadCoefficients (*coefficients, computeHighPassCoefficients (48000.0, 200.0f));

    EXPECT_EQ (coefficients->getRawCoefficients(), storage);
    EXPECT_EQ (coefficients->getFilterOrder(), 2u);
    EXPECT_NEAR (coefficients->getMagnitudeForFrequency (200.0, 48000.0), 1.0 / std::sqrt (2.0), 1.0e-3);
}
