#pragma once
#include "KickAttackDating.h"

namespace onsetsearch
{
// A slow attack is dated back to the front its tracker followed. A front that began in weak noise
// ahead of a hit (a drum's pre-attack rumble, bleed) stays below this share of the hit's peak so
// far for its first millisecond, and so does the first, lowest half-cycle of a kick's body that
// builds up (a tenth to a seventh of the peak so far when the hit is accepted), a half-cycle ahead
// of where the body reaches a tenth of its own peak; a drum's own soft attack begins at a sixth of
// it or more.
struct SlowAttackFrontLimits
{
    static constexpr float weakFrontShareOfPeak = 0.16f;
};

// Where a front that began at the back offset shows the hit's own attack: at its start, unless the
// front began in weak noise, which gives way to the first sample of the attack itself.
template <typename InputPeakAt>
int attackOfFront (int frontBack, int window1Ms, int attackJumpSamples, InputPeakAt inputPeakAt) noexcept
{
    const auto firstMillisecondEnd = std::max (1, frontBack - window1Ms);
    float peak = 0.0f, atStart = 0.0f;

    for (int b = frontBack; b >= 1; --b)
    {
        peak = std::max (peak, inputPeakAt (b));

        if (b >= firstMillisecondEnd)
            atStart = peak;
    }

    return atStart < SlowAttackFrontLimits::weakFrontShareOfPeak * peak ? datedToOwnAttack (frontBack, attackJumpSamples, 0.0f, 0, inputPeakAt)
                                                                         : frontBack;
}
} // namespace onsetsearch
