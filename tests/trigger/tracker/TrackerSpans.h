#pragma once
#include "detection/FrontHistory.h"
#include "detection/FrontTrackerRules.h"
#include <cstdint>

// The front tracker's spans at 48 kHz with a 25 ms look-ahead, and a front history fed a built
// trigger signal sample by sample, as the detector feeds it.
namespace trackertest
{
constexpr int window1Ms = 48;

struct Spans
{
    int window1Ms = trackertest::window1Ms;
    int lookAheadSamples = 25 * trackertest::window1Ms;
    int longestFrontTracker = 8 * trackertest::window1Ms;
    int longestRisingFrontTracker = 27 * trackertest::window1Ms / 2;   // the body hold, 13.5 ms
    int thresholdJumpSamples = 5 * trackertest::window1Ms / 4;         // 1.25 ms
};

/** The front tracker's fields the rules read (-1 for none). */
struct TrackerMarks
{
    int64_t frontTrackerStartSample = -1;
    int64_t frontTrackerOnsetSample = -1;
    float frontTrackerPeakSignal = 0.0f;
    float frontTrackerInputPeak = 0.0f;
    bool frontTrackerOwnOnset = true;
    int64_t frontTrackerInputOverThresholdSample = -1;
    int64_t frontTrackerInputBodySample = -1;
};

/** A front history whose front started at sample 0 and whose trigger signal (at a threshold of 1)
    followed triggerAt from there to now, both included. */
template <typename TriggerAt>
FrontHistory historyFedFromFrontStart (int64_t now, TriggerAt triggerAt)
{
    FrontHistory m;
    m.pendingFrontStart = 0;

    for (int64_t s = 0; s <= now; ++s)
        m.followTrigger (s, triggerAt (s), triggerAt (s) < fronttracker::TriggerLevels::weakSoundShareOfThreshold);

    return m;
}
} // namespace trackertest
