#pragma once
#include <juce_dsp/juce_dsp.h>
#include <array>

// Numeric tools of the hit detector. All are pure functions: safe on the audio
// thread (except the two makers, which allocate) and on the message thread.

/** One-pole follower coefficient k for x += (target - x) * k with time constant timeMs. */
float onePoleCoefficient (float timeMs, double sampleRate) noexcept;

/** Second-order Butterworth coefficients {b0, b1, b2, a0, a1, a2}, a0 = 1. */
using BiquadCoefficientArray = std::array<float, 6>;

BiquadCoefficientArray computeHighPassCoefficients (double sampleRate, float cutoffHz) noexcept;
BiquadCoefficientArray computeLowPassCoefficients (double sampleRate, float cutoffHz) noexcept;

/** New reference-counted coefficient objects; these allocate, so never call them while processing. */
juce::dsp::IIR::Coefficients<float>::Ptr makeHighPassCoefficients (double sampleRate, float cutoffHz);
juce::dsp::IIR::Coefficients<float>::Ptr makeLowPassCoefficients (double sampleRate, float cutoffHz);

/** Overwrites an existing second-order coefficient object without allocating,
    so a cutoff can move on the audio thread. The filter state is left alone. */
void assignBiquadCoefficients (juce::dsp::IIR::Coefficients<float>& target,
                               const BiquadCoefficientArray& values) noexcept;

/** Maps the "sensitivity" parameter (0..0.8) to the detector factor 0.22..1. */
float sensitivityToFactor (float sensitivity) noexcept;

/** Maps the "detail" parameter (0..1) to the detection threshold in dB (-8.5..-46). */
float thresholdDetailToDb (float detail) noexcept;

/** Inverse of thresholdDetailToDb for a dB value limited to -46..-8.5; used to read typed "dB" text. */
float thresholdDbToDetail (float db) noexcept;

/** max(1, round(rate * ms / 1000)) with the rate as a float and halves rounded to even. */
int windowSamples (double sampleRate, float durationMs) noexcept;
