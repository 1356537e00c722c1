#pragma once
#include "DetectorMath.h"
#include "DetectorState.h"
#include <algorithm>

/** Remembers when the high-passed input (AttackHighPass, ahead of the suppressor) last jumped
    well above its own recent level. A new hit brings such a jump with its attack; a swell in a
    drum's own ringing tail lifts the low band and passes the broadband reopen test, but leaves
    the high-passed level where the tail had it. */
class AttackRiseMemory
{
public:
    /** How far the high-passed envelope must rise above its reference to count as a new attack. */
    static constexpr float riseRatio = 2.5f;
    /** The reference trails the envelope: slow enough upwards that an attack outruns it, quick
        enough downwards that a second hit 30 ms after an equal one still lifts it that far. */
    static constexpr float referenceAttackMs = 1.0f, referenceReleaseMs = 4.0f;

    void reset() noexcept { *this = {}; }

    /** One sample of the high-passed peak; the envelope follows it as the suppressor's input envelope does. */
    void process (float attackPeak, const DetectorRates& r) noexcept
    {
        using detectorsteps::followEnvelope;

        if (r.sampleRate != coefficientRate)
            updateCoefficients (r.sampleRate);

        const auto x = std::max (0.0f, attackPeak);
        envelope = std::max (0.0f, followEnvelope (envelope, x, r.suppressorInputAttack, r.suppressorInputRelease));

        if (envelope > 1.0e-6f && envelope >= reference * riseRatio)
            samplesSinceRise = 0;
        else if (samplesSinceRise < unknownAge)
            ++samplesSinceRise;

        reference = std::max (0.0f, followEnvelope (reference, envelope, referenceAttack, referenceRelease));
    }

    /** True when the last rise lies no more than the given number of samples back. */
    bool roseWithin (int samples) const noexcept { return samplesSinceRise <= samples; }

private:
    void updateCoefficients (double rate) noexcept
    {
        coefficientRate = rate;
        referenceAttack = onePoleCoefficient (referenceAttackMs, rate);
        referenceRelease = onePoleCoefficient (referenceReleaseMs, rate);
    }

    static constexpr int unknownAge = 1 << 30;
    double coefficientRate = 0.0;
    float referenceAttack = 1.0f, referenceRelease = 1.0f;
    float envelope = 0.0f, reference = 0.0f;
    int samplesSinceRise = unknownAge;
};
