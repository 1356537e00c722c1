#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

namespace kestorpad
{
/** Measures of one decoded sample: conversion to the host rate, peak and RMS,
    the loudness used to order samples, where the hit starts (auto-trim) and
    which way it first swings (auto-phase). Pure functions of their arguments. */
namespace SampleAnalysis
{
constexpr float silenceLimit = 1.0e-8f;
constexpr float levelFloorDb = -120.0f;

/** A duration in seconds as frames: rate and duration in single precision,
    multiplied in single precision, rounded to nearest with ties to even. */
int framesFor (double rate, float seconds) noexcept;

/** Linear interpolation from sourceRate to targetRate; a copy when either rate is not positive.
    The caller makes sure the result fits in memory (SampleFileScan::framesAtRate). */
juce::AudioBuffer<float> resampleLinear (const juce::AudioBuffer<float>& audio, double sourceRate, double targetRate);

/** Replaces NaN and infinite values by 0, so a broken float file plays silence, not noise bursts. */
void replaceNonFiniteSamples (juce::AudioBuffer<float>& audio) noexcept;

struct PeakAndRms
{
    float peak = 0.0f;
    float rms = 0.0f;
};

/** Largest absolute value and RMS over all channels and frames, in one pass
    with single-precision sums. */
PeakAndRms measurePeakAndRms (const juce::AudioBuffer<float>& audio) noexcept;

/** The largest absolute value of one frame over all channels; 0 with no channels. */
float peakAcrossChannels (const juce::AudioBuffer<float>& audio, int frame) noexcept;

/** RMS of all channels over [start, start + max(1, length)), start clamped into the audio. */
float measureWindowRms (const juce::AudioBuffer<float>& audio, int start, int length) noexcept;

/** RMS of the loudest window of the given length within the first span frames. */
float measureMaxWindowRms (const juce::AudioBuffer<float>& audio, int window, int span) noexcept;

/** 20 log10 of a linear level floored at 1e-9, never below -120 dB. */
float levelToDb (float level) noexcept;

/** Where the hit starts, a little before its first strong rise; 0 for silence. */
int findOnsetSample (const juce::AudioBuffer<float>& audio, float peak, double rate) noexcept;

/** True when the first significant excursion of the channel mean after the onset is positive. */
bool detectPolarityFlip (const juce::AudioBuffer<float>& audio, int onset, double rate) noexcept;

/** The loudness that orders samples: the loudest 15 ms window of the first 250 ms
    with auto-trim, the first 15 ms without; in dB. */
float measureLevelDb (const juce::AudioBuffer<float>& audio, double rate, bool autoTrim) noexcept;
} // namespace SampleAnalysis
} // namespace kestorpad
