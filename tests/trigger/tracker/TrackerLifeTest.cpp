#include <gtest/gtest.h>
#include "TrackerSpans.h"
#include <string>

// How long a front tracker lives, and to what it hands over as it expires.
namespace trackerlife
{
namespace
{
using trackertest::window1Ms;
constexpr int64_t ms (float m) { return (int64_t) (m * (float) window1Ms); }

//==============================================================================
// A tracker on a slow dark push of a kick's beater counts its life from where its input reached
// the threshold, so the body that crosses the threshold later is still accepted in reach.
struct LifeCase
{
    const char* name;
    float crossedAfterStartMs;   // -1: the input has not reached the threshold
    float low, high;             // fast band envelopes (mid at half the high band)
    bool ownOnset;
    int lookAheadMs;
    bool livesFromTheCrossing;
};

void PrintTo (const LifeCase& c, std::ostream* os) { *os << c.name; }

class SlowDarkFront : public ::testing::TestWithParam<LifeCase> {};

TEST_P (SlowDarkFront, LifeRunsFromTheThresholdOnlyAfterASlowDarkLead)
{
    const auto& c = GetParam();
    trackertest::Spans spans;
    spans.lookAheadSamples = c.lookAheadMs * window1Ms;
    trackertest::TrackerMarks t;
    t.frontTrackerStartSample = t.frontTrackerOnsetSample = ms (10);
    t.frontTrackerOwnOnset = c.ownOnset;
    t.frontTrackerInputOverThresholdSample = c.crossedAfterStartMs < 0 ? -1 : t.frontTrackerStartSample + ms (c.crossedAfterStartMs);

    EXPECT_EQ (fronttracker::trackerLifeStart (t, c.low, 0.5f * c.high, c.high, spans),
               c.livesFromTheCrossing ? t.frontTrackerInputOverThresholdSample : t.frontTrackerStartSample);
}

INSTANTIATE_TEST_SUITE_P (PushAheadOfTheBody, SlowDarkFront, ::testing::Values (
    LifeCase { "push3msLong", 3.0f, 0.5f, 0.1f, true, 25, true },
    LifeCase { "push5p5msLong", 5.5f, 0.5f, 0.1f, true, 25, true },
    LifeCase { "push2p5msLong", 2.5f, 0.5f, 0.1f, true, 25, true },
    LifeCase { "clickCrossingWithinAMs", 1.0f, 0.5f, 0.1f, true, 25, false },
    LifeCase { "crossing7msAfterTheStart", 7.0f, 0.5f, 0.1f, true, 25, false },
    LifeCase { "brightFront", 3.0f, 0.1f, 0.5f, true, 25, false },
    LifeCase { "startPendingFromAnotherSound", 3.0f, 0.5f, 0.1f, false, 25, false },
    LifeCase { "inputUnderTheThreshold", -1.0f, 0.5f, 0.1f, true, 25, false },
    LifeCase { "pushLongerThanAShortLookAheadAllows", 5.0f, 0.5f, 0.1f, true, 17, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A hat's tracker that followed only weak sound hands over, as it expires, to a kick rising out of
// that sound just now. Its trigger (threshold 1): the hat for 2 ms, 0.1 until the rise, then 0.6.
struct HandOverCase
{
    const char* name;
    float hatLevel;
    float riseAtMs;       // after the tracker's start
    float riseAgoMs;      // now is this long after the rise
    float triggerNow;
    bool handsOver;
};

void PrintTo (const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOver : public ::testing::TestWithParam<HandOverCase> {};

TEST_P (HandOver, ExpiringTrackerHandsOverToAFreshRiseOutOfWeakSound)
{
    const auto& c = GetParam();
    const auto rise = ms (c.riseAtMs), now = rise + ms (c.riseAgoMs);
    const auto triggerAt = [&] (int64_t s) { return s == now ? c.triggerNow : s >= rise ? 0.6f : s < ms (2) ? c.hatLevel : 0.1f; };
    const auto m = trackertest::historyFedFromFrontStart (now, triggerAt);

    EXPECT_EQ (fronttracker::handsOverToRise (now, m, 0, triggerAt (now), 1.0f, window1Ms), c.handsOver);
}

INSTANTIATE_TEST_SUITE_P (HatAheadOfKick, HandOver, ::testing::Values (
    HandOverCase { "kickRose1msAgo", 0.3f, 8.0f, 1.0f, 0.6f, true },
    HandOverCase { "kickRose2p5msAgo", 0.3f, 8.0f, 2.5f, 0.6f, true },
    HandOverCase { "kickRose4msAgo", 0.3f, 8.0f, 4.0f, 0.6f, false },
    HandOverCase { "riseWithinAMsOfTheTrackersStart", 0.3f, 0.5f, 1.0f, 0.6f, false },
    HandOverCase { "hatNearTheThreshold", 0.45f, 8.0f, 1.0f, 0.6f, false },
    HandOverCase { "weakSoundStaysWeak", 0.3f, 8.0f, 1.0f, 0.2f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace trackerlife
