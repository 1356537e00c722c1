#pragma once
#include "DatingRule.h"
#include "detection/TransientDetector.h"

namespace onsetsearch
{
/** One look-ahead history of the detector, read by back offset (1 the newest sample the search reads). */
struct HistoryReader
{
    const TransientDetector& detector;
    const DetectorClock& clock;
    TransientDetector::History which;

    float operator() (int back) const noexcept { return detector.historyAt (which, back, clock); }
};

/** What every dating step reads: the histories, the search's own onset and the bounds of the walk. */
struct DatingReads
{
    HistoryReader inputPeakAt, highPeakAt, gainAt, frontScoreAt;
    int window1Ms = 1;
    int searchSpan = 1;             // the span the search looked through; the newest-sample test reads it
    int searchOnset = 1;            // where the search's steps 2-10 put the hit
    int earliestBack = 1;           // never dated within the minimum spacing after the previous onset
    int attackJumpSamples = 1;
    int attackReach = 1;
    float effectiveThreshold = 0.0f;
    int64_t now = 0;
    int64_t bodyReopenSample = -1, bodyReopenAttackStart = -1, bodyReopenAttackRise = -1;
};

/** What the steps hand on to the steps after them, besides the onset itself. */
struct DatingState
{
    int back = 1;                 // the onset so far
    int atOwnShare = 1;           // the first sample at the attack's own share of the peak
    int atShareOfPeak = 1;        // the attack at its own share of the peak, before any lead or lobe
    int opened = 1;               // the onset before the held-down attack steps
    bool clicked = false;         // the hit begins with a beater click: no lobe or lead ahead of it
    bool pastOpened = false;      // the held-down attack steps moved the onset
    bool movedToCrestStart = false;
    bool fromTailCrest = false;
    bool movedToPlateauClick = false;
    bool finished = false;        // the hit is dated; no later step runs
};

/** One step's answer: the new onset and whether the step applied (moved the onset). */
struct DatingOutcome
{
    int back = 1;
    bool applied = false;
};

/** A named dating step. */
struct DatingStep
{
    DatingRule rule;
    DatingOutcome (*date) (const DatingReads&, DatingState&) noexcept;
};

/** Dates the search's onset to the hit's own attack by running the dating steps in their order. */
DatedOnset dateToOwnAttack (const DatingReads& reads) noexcept;
} // namespace onsetsearch
