#include "DatingSteps.h"
#include "DarkLeadDating.h"
#include "ElectronicClickDating.h"
#include "HeldDownAttackDating.h"
#include "KickAttackDating.h"
#include "NewestSampleDating.h"
#include "SnareLeadInDating.h"
#include <iterator>

namespace onsetsearch
{
namespace
{
// The limits of the kick attack rules that their steps turn into samples and levels here.
constexpr float ownAttackQuietAheadMs = OwnAttackLimits::quietAheadOfJumpMs;
constexpr float ownAttackFirstSamplesShareOfThreshold = OwnAttackLimits::firstSamplesShareOfThreshold;
constexpr float frontAheadNearShareMs = FrontAheadLimits::frontNearShareMs;

DatingOutcome movedTo (const DatingState& state, int back) noexcept
{
    return { back, back != state.back };
}

DatingOutcome unchanged (const DatingState& state) noexcept
{
    return { state.back, false };
}

// A hit accepted on the first sample of its attack is dated there; no later step runs (see
// attackOnNewestSample).
DatingOutcome onNewestSample (const DatingReads& r, DatingState& state) noexcept
{
    if (attackOnNewestSample (r.searchSpan, r.inputPeakAt))
    {
        state.finished = true;
        return { 0, true };
    }

    return unchanged (state);
}

DatingOutcome atOwnAttackShare (const DatingReads& r, DatingState& state) noexcept
{
    const auto firstSamplesLevel = ownAttackFirstSamplesShareOfThreshold * r.effectiveThreshold;
    state.atOwnShare = datedToOwnAttack (r.searchOnset, r.attackJumpSamples, firstSamplesLevel,
                                         samplesOfMs (ownAttackQuietAheadMs, r.window1Ms), r.inputPeakAt);
    return movedTo (state, state.atOwnShare);
}

DatingOutcome atBuildingBody (const DatingReads& r, DatingState& state) noexcept
{
    return movedTo (state, datedToBuildingBody (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt));
}

// A search that started on the share point never saw the half-cycle ahead of it (a lower-tuned
// body); one that started elsewhere did, and the steps after this date it. Either way the onset
// here is the attack at its share of the peak that the lead and lobe steps measure from.
DatingOutcome atLowBuildingBody (const DatingReads& r, DatingState& state) noexcept
{
    const auto untouched = state.back == state.atOwnShare && state.atOwnShare == r.searchOnset;
    const auto outcome = untouched
                             ? movedTo (state, datedToLowBuildingBody (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt))
                             : unchanged (state);
    state.atShareOfPeak = outcome.back;
    return outcome;
}

// A hit that begins with a beater click keeps the search's onset: no lobe or lead lies ahead of it.
DatingOutcome atBeaterClick (const DatingReads& r, DatingState& state) noexcept
{
    state.clicked = beginsWithBeaterClick (r.searchOnset, state.atShareOfPeak, r.window1Ms, r.inputPeakAt, r.highPeakAt);
    return state.clicked ? DatingOutcome { r.searchOnset, true } : unchanged (state);
}

DatingOutcome atFirstLobe (const DatingReads& r, DatingState& state) noexcept
{
    if (state.clicked)
        return unchanged (state);

    return movedTo (state, datedToFirstLobe (r.searchOnset, state.atShareOfPeak, r.earliestBack, r.window1Ms,
                                             r.inputPeakAt, r.highPeakAt));
}

DatingOutcome atDarkLead (const DatingReads& r, DatingState& state) noexcept
{
    if (state.clicked)
        return unchanged (state);

    return movedTo (state, datedToDarkLead (r.searchOnset, state.back, r.window1Ms, r.inputPeakAt, r.highPeakAt));
}

// Lead cycles are walked from the share point, when no lead step moved the onset or it stands on
// the share point's own half-cycle.
DatingOutcome atLeadCycles (const DatingReads& r, DatingState& state) noexcept
{
    const auto share = state.atShareOfPeak;

    if (state.back != share && (state.clicked || ! onShareHalfCycle (state.back, share, r.inputPeakAt)))
        return unchanged (state);

    const auto walked = datedToLeadCycles (share, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt);
    return walked != share ? movedTo (state, walked) : unchanged (state);
}

DatingOutcome belowDeepBody (const DatingReads& r, DatingState& state) noexcept
{
    if (state.back != state.atShareOfPeak)
        return unchanged (state);

    return movedTo (state, datedBelowDeepBody (r.searchOnset, state.atShareOfPeak, r.earliestBack, r.window1Ms,
                                               r.inputPeakAt, r.highPeakAt));
}

DatingOutcome atOwnReopen (const DatingReads& r, DatingState& state) noexcept
{
    state.opened = datedToOwnReopen (state.back, r.earliestBack, r.window1Ms, r.highPeakAt, r.inputPeakAt, r.gainAt);
    return movedTo (state, state.opened);
}

DatingOutcome atHiddenAttack (const DatingReads& r, DatingState& state) noexcept
{
    const auto reach = std::min (r.earliestBack, state.opened + r.attackReach);
    return movedTo (state, datedToHiddenAttack (state.opened, reach, r.window1Ms, r.highPeakAt, r.inputPeakAt, r.gainAt));
}

DatingOutcome pastWeakFirstHalfCycleStep (const DatingReads& r, DatingState& state) noexcept
{
    const auto outcome = movedTo (state, pastWeakFirstHalfCycle (state.back, state.opened, r.earliestBack, r.window1Ms, r.inputPeakAt));
    state.pastOpened = outcome.back != state.opened;
    return outcome;
}

// Only an onset the held-down attack steps moved.
DatingOutcome atCrestStart (const DatingReads& r, DatingState& state) noexcept
{
    if (! state.pastOpened)
        return unchanged (state);

    const auto outcome = movedTo (state, datedToCrestStart (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt));
    state.movedToCrestStart = outcome.applied;
    return outcome;
}

DatingOutcome fromTailCrest (const DatingReads& r, DatingState& state) noexcept
{
    if (! state.pastOpened || state.movedToCrestStart)
        return unchanged (state);

    const auto outcome = movedTo (state, datedFromTailCrest (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt));
    state.fromTailCrest = outcome.applied;
    return outcome;
}

// Only the hit placed at a body reopen (see datedToBodyReopenAttack).
DatingOutcome atBodyReopenAttack (const DatingReads& r, DatingState& state) noexcept
{
    if (r.bodyReopenSample < 0)
        return unchanged (state);

    const auto reopenBack = r.now - r.bodyReopenSample;
    const auto attackBack = r.now - r.bodyReopenAttackStart;
    const auto riseBack = (int) (r.now - r.bodyReopenAttackRise);
    return movedTo (state, datedToBodyReopenAttack (state.back, reopenBack, attackBack, riseBack, r.earliestBack, r.window1Ms,
                                                    r.highPeakAt));
}

DatingOutcome pastWeakLeadHalfCycleStep (const DatingReads& r, DatingState& state) noexcept
{
    return movedTo (state, pastWeakLeadUnlessFromTailCrest (state.back, state.fromTailCrest, r.earliestBack, r.window1Ms,
                                                            r.inputPeakAt, r.highPeakAt));
}

// Only an onset the steps above left at (or a few samples from) the share point.
DatingOutcome atFrontAhead (const DatingReads& r, DatingState& state) noexcept
{
    const auto share = state.atShareOfPeak;

    if (state.back < share || state.back - share > samplesOfMs (frontAheadNearShareMs, r.window1Ms))
        return unchanged (state);

    return movedTo (state, std::max (state.back, datedToFrontAhead (share, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt)));
}

DatingOutcome atClickAheadOfPlateau (const DatingReads& r, DatingState& state) noexcept
{
    const auto outcome = movedTo (state, datedToClickAheadOfPlateau (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt,
                                                                     r.highPeakAt, r.gainAt));
    state.movedToPlateauClick = outcome.applied;
    return outcome;
}

DatingOutcome atClickSpike (const DatingReads& r, DatingState& state) noexcept
{
    if (state.movedToPlateauClick)
        return unchanged (state);

    return movedTo (state, datedToClickSpike (state.back, r.earliestBack, r.window1Ms, r.inputPeakAt, r.highPeakAt));
}

DatingOutcome atSnareLeadIn (const DatingReads& r, DatingState& state) noexcept
{
    return movedTo (state, datedToLeadIn (state.back, r.earliestBack, r.window1Ms, r.frontScoreAt, r.gainAt, r.inputPeakAt,
                                          r.highPeakAt));
}

// The dating steps in the order they run. Each reads the onset the steps before it left (and what
// they noted in the state); the last step that moved the onset names the rule that dated the hit.
constexpr DatingStep datingSteps[] = {
    { DatingRule::newestSample, onNewestSample },
    { DatingRule::ownAttackShare, atOwnAttackShare },
    { DatingRule::buildingBody, atBuildingBody },
    { DatingRule::lowBuildingBody, atLowBuildingBody },
    { DatingRule::beaterClick, atBeaterClick },
    { DatingRule::firstLobe, atFirstLobe },
    { DatingRule::darkLead, atDarkLead },
    { DatingRule::leadCycles, atLeadCycles },
    { DatingRule::belowDeepBody, belowDeepBody },
    { DatingRule::ownReopen, atOwnReopen },
    { DatingRule::hiddenAttack, atHiddenAttack },
    { DatingRule::pastWeakFirstHalfCycle, pastWeakFirstHalfCycleStep },
    { DatingRule::crestStart, atCrestStart },
    { DatingRule::tailCrest, fromTailCrest },
    { DatingRule::bodyReopenAttack, atBodyReopenAttack },
    { DatingRule::pastWeakLeadHalfCycle, pastWeakLeadHalfCycleStep },
    { DatingRule::frontAhead, atFrontAhead },
    { DatingRule::clickAheadOfPlateau, atClickAheadOfPlateau },
    { DatingRule::clickSpike, atClickSpike },
    { DatingRule::snareLeadIn, atSnareLeadIn },
};
} // namespace

DatedOnset dateToOwnAttack (const DatingReads& reads) noexcept
{
    DatingState state;
    state.back = reads.searchOnset;
    DatedOnset dated { reads.searchOnset, DatingRule::searchPoint };

    for (const auto& step : datingSteps)
    {
        const auto outcome = step.date (reads, state);
        state.back = outcome.back;

        if (outcome.applied)
            dated.rule = step.rule;

        if (state.finished)
            break;
    }

    dated.back = state.back;
    return dated;
}
} // namespace onsetsearch
