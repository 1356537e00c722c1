#pragma once
#include "DetectorMath.h"
#include "DetectorState.h"
#include <algorithm>
#include <array>

/** Remembers when the high-passed input (AttackHighPass, ahead of the suppressor) last jumped
    well above everything it held over the preceding several milliseconds. A new hit brings such
    a jump with its attack, even one struck into a loud tail; a swell in a drum's own ringing
    tail lifts the low band and passes the broadband reopen test, but raises the high-passed
    level only as slowly as the swell itself grows. The same memory fed with the broadband input
    tells a new hit's body growing out of a tail from the tail's own beating. */
class AttackRiseMemory
{
public:
    /** How far the newest peak must rise above the reference to count as a new attack. */
    static constexpr float riseRatio = 1.6f;
    /** Both levels are held peaks: the newest over the last delayMs, the reference over about
        holdMs before that. The hold spans more than half a period of a low drum's fundamental,
        so the ripple of a ringing tail never looks like a rise; the delay keeps the newest attack
        out of its own reference. Both fall away smoothly once their hold has run out. */
    static constexpr float delayMs = 1.0f, holdMs = 12.0f, releaseMs = 6.0f;

    AttackRiseMemory() = default;

    /** A memory whose reference holds for referenceHoldMs and then falls with referenceReleaseMs,
        for a level that must outgrow the crests of a slowly beating tail. */
    AttackRiseMemory (float referenceHoldMs, float referenceReleaseMs) noexcept
        : heldMs (referenceHoldMs), fallMs (referenceReleaseMs) {}

    void reset() noexcept { *this = AttackRiseMemory (heldMs, fallMs); }

    /** One sample of the high-passed peak. */
    void process (float attackPeak, const DetectorRates& r) noexcept
    {
        if (r.sampleRate != coefficientRate)
            updateCoefficients (r.sampleRate);

        const auto x = std::max (0.0f, attackPeak);
        newest.fold (x, delaySamples, release);
        reference.fold (delayed[(size_t) writeIndex], holdSamples, referenceRelease);

        if (newest.level > 1.0e-6f && newest.level >= reference.level * riseRatio)
        {
            // A rise that goes on (a one-sample dip included) keeps the sample it began on.
            const auto goesOn = samplesSinceRise <= 1;
            const auto height = newest.level / std::max (reference.level, 1.0e-9f);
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

        delayed[(size_t) writeIndex] = x;
        if (++writeIndex == delaySamples)
            writeIndex = 0;
    }

    /** True when the last rise lies no more than the given number of samples back. */
    bool roseWithin (int samples) const noexcept { return samplesSinceRise <= samples; }

    /** Samples since the last sample that rose, and since the first sample of that rise (both a
        very large number when none was seen). */
    int samplesSinceLastRise() const noexcept { return samplesSinceRise; }
    int samplesSinceRiseBegan() const noexcept { return sinceRiseBegan; }

    /** How many times over its reference the newest peak stood at most during the last rise. */
    float lastRiseHeight() const noexcept { return riseHeight; }

    /** The peak held over the last delayMs. */
    float newestLevel() const noexcept { return newest.level; }

private:
    /** A peak that holds for a while, then decays by one pole. */
    struct HeldPeak
    {
        float level = 0.0f;
        int holdLeft = 0;

        void fold (float x, int holdFor, float fallBy) noexcept
        {
            if (x >= level)
            {
                level = x;
                holdLeft = holdFor;
            }
            else if (holdLeft > 0)
                --holdLeft;
            else
                level -= level * fallBy;
        }
    };

    void updateCoefficients (double rate) noexcept
    {
        coefficientRate = rate;
        delaySamples = std::clamp (windowSamples (rate, delayMs), 1, maxDelay);
        holdSamples = windowSamples (rate, heldMs);
        release = onePoleCoefficient (releaseMs, rate);
        referenceRelease = onePoleCoefficient (fallMs, rate);
        writeIndex = 0;
        delayed.fill (0.0f);
    }

    static constexpr int unknownAge = 1 << 30;
    static constexpr int maxDelay = 1024;   // 1 ms up to 1 MHz
    double coefficientRate = 0.0;
    int delaySamples = 1, holdSamples = 0, writeIndex = 0;
    float heldMs = holdMs, fallMs = releaseMs;
    float riseHeight = 0.0f;
    float release = 0.0f, referenceRelease = 0.0f;
    HeldPeak newest, reference;
    int samplesSinceRise = unknownAge;
    int sinceRiseBegan = unknownAge;
    std::array<float, maxDelay> delayed {};
};
