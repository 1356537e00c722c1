#pragma once
#include "DetectorMath.h"
#include "HeldPeak.h"
#include <algorithm>
#include <array>

/** The newest peak of an input, held over the last millisecond, and the input delayed by that
    millisecond: the sample that leaves the delay is what a rise's reference takes in, so the
    newest attack stays out of its own reference. One line serves every reference that watches
    the same input. */
class PeakDelayLine
{
public:
    static constexpr float delayMs = 1.0f, releaseMs = 6.0f;

    void reset() noexcept { *this = PeakDelayLine(); }

    /** One sample (at most 0 is read as 0). */
    void push (float peak, double sampleRate) noexcept
    {
        if (sampleRate != coefficientRate)
            updateCoefficients (sampleRate);

        const auto x = std::max (0.0f, peak);
        newest.fold (x, delaySamples, release);
        leaving = delayed[(size_t) writeIndex];
        delayed[(size_t) writeIndex] = x;

        if (++writeIndex == delaySamples)
            writeIndex = 0;
    }

    /** The peak held over the last delayMs. */
    float newestLevel() const noexcept { return newest.level; }

    /** The sample pushed delayMs ago, which left the line on the last push. */
    float leavingSample() const noexcept { return leaving; }

private:
    void updateCoefficients (double rate) noexcept
    {
        coefficientRate = rate;
        delaySamples = std::clamp (windowSamples (rate, delayMs), 1, maxDelay);
        release = onePoleCoefficient (releaseMs, rate);
        writeIndex = 0;
        delayed.fill (0.0f);
    }

    static constexpr int maxDelay = 1024;   // 1 ms up to 1 MHz
    double coefficientRate = 0.0;
    int delaySamples = 1, writeIndex = 0;
    float release = 0.0f, leaving = 0.0f;
    HeldPeak newest;
    std::array<float, maxDelay> delayed {};
};
