#pragma once
#include "DetectorMath.h"
#include "HeldPeak.h"
#include "PeakDelayLine.h"
#include <algorithm>

/** Remembers when an input's newest peak last jumped well above everything the input held over
    the preceding several milliseconds (its reference), and how far. */
class RiseReference
{
public:
    /** How far the newest peak must rise above the reference to count as a new attack. */
    static constexpr float riseRatio = 1.6f;

    /** A reference that holds for holdMs and then falls with releaseMs. */
    RiseReference (float holdMs, float releaseMs) noexcept : heldMs (holdMs), fallMs (releaseMs) {}

    void reset() noexcept { *this = RiseReference (heldMs, fallMs); }

    /** One sample of the input, after it was pushed into its line. */
    void follow (const PeakDelayLine& input, double sampleRate) noexcept
    {
        if (sampleRate != coefficientRate)
            updateCoefficients (sampleRate);

        const auto newest = input.newestLevel();
        reference.fold (input.leavingSample(), holdSamples, referenceRelease);

        if (newest > 1.0e-6f && newest >= reference.level * riseRatio)
        {
            // A rise that goes on (a one-sample dip included) keeps the sample it began on.
            const auto goesOn = samplesSinceRise <= 1;
            const auto height = newest / std::max (reference.level, 1.0e-9f);
            riseHeight = goesOn ? std::max (riseHeight, height) : height;
            sinceRiseBegan = goesOn ? sinceRiseBegan + 1 : 0;
            samplesSinceRise = 0;
        }
        else
        {
            if (samplesSinceRise < unknownAge)
                ++samplesSinceRise;
            if (sinceRiseBegan < unknownAge)
                ++sinceRiseBegan;
        }
    }

    /** True when the last rise lies no more than the given number of samples back. */
    bool roseWithin (int samples) const noexcept { return samplesSinceRise <= samples; }

    /** Samples since the last sample that rose, and since the first sample of that rise (both a
        very large number when none was seen). */
    int samplesSinceLastRise() const noexcept { return samplesSinceRise; }
    int samplesSinceRiseBegan() const noexcept { return sinceRiseBegan; }

    /** How many times over its reference the newest peak stood at most during the last rise. */
    float lastRiseHeight() const noexcept { return riseHeight; }

private:
    void updateCoefficients (double rate) noexcept
    {
        coefficientRate = rate;
        holdSamples = windowSamples (rate, heldMs);
        referenceRelease = onePoleCoefficient (fallMs, rate);
    }

    static constexpr int unknownAge = 1 << 30;
    double coefficientRate = 0.0;
    int holdSamples = 0;
    float heldMs, fallMs;
    float riseHeight = 0.0f, referenceRelease = 0.0f;
    HeldPeak reference;
    int samplesSinceRise = unknownAge;
    int sinceRiseBegan = unknownAge;
};
