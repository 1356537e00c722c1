/*
 * Computes the detector's numbers from times, cutoffs and parameter values: follower coefficients,
 * biquad coefficients, window lengths and the threshold curve. The two filter designs share one
 * cutoff limit, and the allocating makers wrap the same designs that assignBiquadCoefficients can
 * write into an existing object. The two threshold conversions read one table in opposite
 * directions, so a change to the table moves both.
 */
#include "DetectorMath.h"
#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
constexpr float sqrtTwo = 1.4142135f;

// The details must rise and the dB values must fall strictly from point to point: both searches
// stop at the first match, and the inverse divides by the dB step.
constexpr int thresholdPointCount = 11;
constexpr float thresholdDetails[thresholdPointCount] = { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f,
                                                          0.6f, 0.7f, 0.8f, 0.9f, 1.0f };
constexpr float thresholdDbs[thresholdPointCount] = { -8.5f, -10.0f, -12.0f, -14.0f, -16.5f, -19.0f,
                                                      -22.5f, -26.5f, -31.5f, -38.0f, -46.0f };

// Cutoffs are kept inside what the rate can represent: at most 0.45 x rate, at least min(20 Hz, that).
float limitCutoff (double sampleRate, float cutoffHz, float& rateOut) noexcept
{
    // At 48 kHz the top is 21.6 kHz, which keeps the tangent's argument at 0.45 pi, short of its
    // pole at half pi.
    const auto rate = (float) std::max (sampleRate, 1.0);
    const auto top = std::max (1.0f, 0.45f * rate);
    const auto bottom = std::min (20.0f, top);
    rateOut = rate;
    return juce::jlimit (bottom, top, cutoffHz);
}
} // namespace

float onePoleCoefficient (float timeMs, double sampleRate) noexcept
{
    // The floor of 0.01 ms keeps a zero time from dividing by zero. For 1 ms at 48 kHz the result
    // is 1 - exp(-1/48), about 0.0206.
    const auto seconds = std::max ((double) timeMs * 0.001, 1.0e-5);
    const auto samples = (float) (seconds * sampleRate);
    return 1.0f - std::exp (-1.0f / samples);
}

BiquadCoefficientArray computeHighPassCoefficients (double sampleRate, float cutoffHz) noexcept
{
    float rate = 1.0f;
    const auto f = limitCutoff (sampleRate, cutoffHz, rate);
    const auto k = std::tan (pi * f / rate);
    const auto g = 1.0f / (1.0f + sqrtTwo * k + k * k);
    // The first three values sum to zero, so a constant input is removed completely; g scales the
    // set so that a0 is 1.
    return { g, -2.0f * g, g, 1.0f, 2.0f * g * (k * k - 1.0f), g * (1.0f - sqrtTwo * k + k * k) };
}

BiquadCoefficientArray computeLowPassCoefficients (double sampleRate, float cutoffHz) noexcept
{
    float rate = 1.0f;
    const auto f = limitCutoff (sampleRate, cutoffHz, rate);
    // Here k is the reciprocal of the tangent, the opposite of the high-pass. With it both
    // coefficient sums come to 4g at zero frequency, so a constant input passes at unity gain.
    const auto k = 1.0f / std::tan (pi * f / rate);
    const auto g = 1.0f / (1.0f + sqrtTwo * k + k * k);
    return { g, 2.0f * g, g, 1.0f, 2.0f * g * (1.0f - k * k), g * (1.0f - sqrtTwo * k + k * k) };
}

juce::dsp::IIR::Coefficients<float>::Ptr makeHighPassCoefficients (double sampleRate, float cutoffHz)
{
    return new juce::dsp::IIR::Coefficients<float> (computeHighPassCoefficients (sampleRate, cutoffHz));
}

juce::dsp::IIR::Coefficients<float>::Ptr makeLowPassCoefficients (double sampleRate, float cutoffHz)
{
    return new juce::dsp::IIR::Coefficients<float> (computeLowPassCoefficients (sampleRate, cutoffHz));
}

void assignBiquadCoefficients (juce::dsp::IIR::Coefficients<float>& target,
                               const BiquadCoefficientArray& values) noexcept
{
    // The object was built second-order, so its storage already holds five values:
    // assignment only clears and refills it and never reallocates.
    jassert (target.coefficients.size() == 5);
    target = values;
}

// A sensitivity of 0.4 is half the range: 0.5 to the power 0.72 is about 0.607, which gives
// 0.6935. Values outside 0..0.8 end at 0.22 or 1.
float sensitivityToFactor (float sensitivity) noexcept
{
    const auto s = juce::jlimit (0.0f, 1.0f, sensitivity / 0.8f);
    const auto r = std::pow (s, 0.72f) * 0.78f + 0.22f;
    return juce::jlimit (0.0f, 1.0f, r);
}

float thresholdDetailToDb (float detail) noexcept
{
    const auto x = juce::jlimit (0.0f, 1.0f, detail);

    for (int i = 1; i < thresholdPointCount; ++i)
    {
        // The first point at or above x closes the segment: 0.25 lies halfway between 0.2 and 0.3,
        // so the result is -13 dB.
        if (thresholdDetails[i] >= x)
        {
            const auto span = std::max (thresholdDetails[i] - thresholdDetails[i - 1], 1.0e-6f);
            return thresholdDbs[i - 1] + (x - thresholdDetails[i - 1]) / span * (thresholdDbs[i] - thresholdDbs[i - 1]);
        }
    }

    return thresholdDbs[thresholdPointCount - 1]; // not a number
}

float thresholdDbToDetail (float db) noexcept
{
    const auto d = juce::jlimit (thresholdDbs[thresholdPointCount - 1], thresholdDbs[0], db);

    for (int k = 1; k < thresholdPointCount; ++k)
    {
        // The table falls, so the first value at or below d closes the segment: -13 dB stops at
        // -14 and gives back 0.25.
        if (thresholdDbs[k] <= d)
        {
            const auto t = (d - thresholdDbs[k - 1]) / (thresholdDbs[k] - thresholdDbs[k - 1]);
            return juce::jlimit (0.0f, 1.0f, thresholdDetails[k - 1] + t * (thresholdDetails[k] - thresholdDetails[k - 1]));
        }
    }

    return 1.0f;
}

int windowSamples (double sampleRate, float durationMs) noexcept
{
    // Halves go to the even neighbour: 5 ms at 44.1 kHz is 220.5 and becomes 220. A zero duration
    // still gives one sample.
    const auto samples = std::nearbyint ((float) sampleRate * durationMs / 1000.0f);
    return std::max (1, (int) samples);
}
