#pragma once
#include "DatingRule.h"
#include "KickAttackDating.h"

namespace onsetsearch
{
// A kick whose first lobe carries the strongest novelty while the front tracker starts only at its
// body leaves the search without a scored front to confirm; the hit falls back to the tracker's
// onset on the body (back). The lobe, when the first-lobe rule finds one, is still its attack, and
// so is the first half-cycle of a body that builds up (datedToBuildingBody): the tracker starts on
// the louder half-cycle after it, a half-cycle late, as the search's share point does on a
// confirmed hit. A tracker that started on the accepting millisecond may have come late on a body
// that swelled over the look-ahead (datedToSwellStart); pastRetrigger() bounds that walk, since a
// swell that began within the retrigger time of the previous hit is that hit's own ringing.
template <typename PastRetrigger, typename InputPeakAt, typename AttackPeakAt>
DatedOnset firstLobeOfUnconfirmedHit (int back, int earliestBack, int window1Ms, PastRetrigger pastRetrigger, InputPeakAt inputPeakAt,
                                      AttackPeakAt attackPeakAt) noexcept
{
    if (back < 1 || back >= earliestBack)
        return { back, DatingRule::trackerOnset };

    const auto body = datedToBuildingBody (back, earliestBack, window1Ms, inputPeakAt, attackPeakAt);
    const auto lobe = datedToFirstLobe (back, body, earliestBack, window1Ms, inputPeakAt, attackPeakAt);

    if (lobe != back)
        return { lobe, DatingRule::unconfirmedFirstLobe };

    if (back > window1Ms)
        return { back, DatingRule::trackerOnset };

    const auto swellStart = datedToSwellStart (back, pastRetrigger(), window1Ms, inputPeakAt, attackPeakAt);
    return { swellStart, swellStart != back ? DatingRule::unconfirmedSwellStart : DatingRule::trackerOnset };
}
} // namespace onsetsearch
