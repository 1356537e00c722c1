#include <gtest/gtest.h>
#include "TrackerSpans.h"
#include <string>

// Where the front tracker's pending front start moves or stays, and when a tracker starts on a
// front the usual start misses. The trigger signals are built at a threshold of 1.
namespace frontstart
{
namespace
{
using trackertest::window1Ms;
constexpr int64_t ms (float m) { return (int64_t) (m * (float) window1Ms); }

//==============================================================================
// A hat's front start goes stale while a soft kick rises under the threshold: the start moves to
// the kick's rise when that came as near the threshold as a slow attack still followed.
struct StaleCase
{
    const char* name;
    float hatLevel;       // the trigger on the hat's first 2 ms, then 0.1
    int64_t riseStart;    // where the attack rose out of the weak level (-1 none)
    float attackLevel;    // the trigger the attack rose to
    bool quiet;
    int64_t expected;
};

void PrintTo (const StaleCase& c, std::ostream* os) { *os << c.name; }

class StaleFrontStart : public ::testing::TestWithParam<StaleCase> {};

TEST_P (StaleFrontStart, MovesToTheNewestRiseNearTheThreshold)
{
    const auto& c = GetParam();
    const trackertest::Spans spans;
    const auto now = (int64_t) spans.lookAheadSamples + 1;   // the hat's start just went stale
    const auto triggerAt = [&c] (int64_t s)
    {
        if (c.riseStart >= 0 && s >= c.riseStart)
            return c.attackLevel;

        return s < ms (2) ? c.hatLevel : 0.1f;
    };
    const auto m = trackertest::historyFedFromFrontStart (now, triggerAt);

    EXPECT_EQ (fronttracker::frontStartAfterStale (now, c.quiet, m, 1.0f, spans), c.expected);
}

INSTANTIATE_TEST_SUITE_P (HatAheadOfSoftKick, StaleFrontStart, ::testing::Values (
    StaleCase { "attackAtSevenTenths", 0.3f, ms (8), 0.7f, false, ms (8) },
    StaleCase { "attackAtSixTenths", 0.3f, ms (8), 0.6f, false, -1 },
    StaleCase { "quietFront", 0.3f, ms (8), 0.7f, true, -1 },
    StaleCase { "riseWithinAMsOfTheOldStart", 0.3f, ms (0.5f), 0.7f, false, -1 },
    StaleCase { "hatStaysWeak", 0.3f, -1, 0.0f, false, -1 },
    StaleCase { "hatItselfNearTheThreshold", 0.7f, -1, 0.0f, false, -1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A snare 10-20 ms after a hat dates from its own bright front, not from the hat's pending start.
struct BrightFrontCase
{
    const char* name;
    int64_t pendingStart;
    float triggerPeakSincePending;
    float low, high;      // fast band envelopes (mid at half the high band)
    bool expected;
};

void PrintTo (const BrightFrontCase& c, std::ostream* os) { *os << c.name; }

class OwnBrightFront : public ::testing::TestWithParam<BrightFrontCase> {};

TEST_P (OwnBrightFront, BrightFrontLongAfterAStartNearTheThresholdDatesFromItself)
{
    const auto& c = GetParam();
    const auto now = ms (20);
    FrontHistory m;
    m.pendingFrontStart = c.pendingStart;
    m.frontTriggerPeak = c.triggerPeakSincePending;

    EXPECT_EQ (fronttracker::startsOwnBrightFront (now, m, 1.0f, c.low, 0.5f * c.high, c.high, window1Ms), c.expected);
}

INSTANTIATE_TEST_SUITE_P (SnareAfterHat, OwnBrightFront, ::testing::Values (
    BrightFrontCase { "snare10msAfterHat", ms (10), 0.5f, 0.1f, 0.4f, true },
    BrightFrontCase { "snare6msAfterHat", ms (14), 0.5f, 0.1f, 0.4f, false },
    BrightFrontCase { "weakHatAhead", ms (10), 0.3f, 0.1f, 0.4f, false },
    BrightFrontCase { "highsTwiceAndAHalfTheLow", ms (10), 0.5f, 0.1f, 0.25f, false },
    BrightFrontCase { "darkKickBody", ms (10), 0.5f, 0.4f, 0.3f, false },
    BrightFrontCase { "noPendingStart", -1, 0.5f, 0.1f, 0.4f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A tracker kept past its usual life on a slow attack takes a fresh front as a new tracker would.
struct FreshFrontCase
{
    const char* name;
    bool trackerActive;
    bool frontStarts;
    float trackerAgeMs;
    bool expected;
};

void PrintTo (const FreshFrontCase& c, std::ostream* os) { *os << c.name; }

class FreshFront : public ::testing::TestWithParam<FreshFrontCase> {};

TEST_P (FreshFront, RearmsOnlyPastTheUsualLife)
{
    const auto& c = GetParam();
    const trackertest::Spans spans;
    const auto now = ms (30);

    EXPECT_EQ (fronttracker::rearmsOnFreshFront (c.trackerActive, c.frontStarts, now, now - ms (c.trackerAgeMs), spans.longestFrontTracker),
               c.expected);
}

INSTANTIATE_TEST_SUITE_P (BodyAfterClick, FreshFront, ::testing::Values (
    FreshFrontCase { "frontPastTheUsualLife", true, true, 9.0f, true },
    FreshFrontCase { "frontWithinTheUsualLife", true, true, 7.0f, false },
    FreshFrontCase { "noFreshFront", true, false, 9.0f, false },
    FreshFrontCase { "noTracker", false, true, 9.0f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// After a bleed's tracker gave up, a smooth dark kick whose front score stays flat rises over the
// threshold with no tracker: one starts on it when it is a kick's own rise out of a weak sound.
struct UnfollowedCase
{
    const char* name;
    float overThresholdMs;   // how long the trigger has stood over the threshold
    float riseToOverMs;      // from the last weak trigger to the run over the threshold
    bool giveUpAfterRise;    // the bleed's tracker gave up only after the rise left the weak level
    float gainAtRise;
    float inputPeak;         // of the threshold
    float low, high;
    bool expected;
};

void PrintTo (const UnfollowedCase& c, std::ostream* os) { *os << c.name; }

class UnfollowedDarkRise : public ::testing::TestWithParam<UnfollowedCase> {};

TEST_P (UnfollowedDarkRise, StartsOnADarkKickRisingOutOfWeakSound)
{
    const auto& c = GetParam();
    const trackertest::Spans spans;
    const auto threshold = 0.1f;
    const auto now = ms (40);
    FrontHistory m;
    m.triggerOverThresholdSince = now - ms (c.overThresholdMs);
    m.lastWeakTriggerSample = m.triggerOverThresholdSince - ms (c.riseToOverMs);
    m.lastGiveUpSample = c.giveUpAfterRise ? m.lastWeakTriggerSample + 1 : m.lastWeakTriggerSample - ms (5);
    const auto riseBack = (int) (now - m.lastWeakTriggerSample);
    // The input climbs from a weak level at the rise to its peak now.
    const auto inputPeakAt = [&] (int back) { return back > riseBack ? 0.02f : c.inputPeak * threshold * (1.0f - 0.5f * (float) back / (float) riseBack); };
    const auto gainAt = [&] (int back) { return back >= riseBack ? c.gainAtRise : 1.0f; };

    EXPECT_EQ (fronttracker::darkHitRoseUnfollowed (now, m, true, true, c.low, 0.5f * c.high, c.high, threshold, ms (25), spans, gainAt, inputPeakAt),
               c.expected);
}

INSTANTIATE_TEST_SUITE_P (KickAfterGivenUpBleed, UnfollowedDarkRise, ::testing::Values (
    UnfollowedCase { "darkKick", 1.5f, 4.0f, false, 1.0f, 2.5f, 0.5f, 0.1f, true },
    UnfollowedCase { "darkKickThroughAHalfOpenSuppressor", 1.5f, 4.0f, false, 0.6f, 2.5f, 0.5f, 0.1f, true },
    UnfollowedCase { "overThresholdUnderAMs", 0.5f, 4.0f, false, 1.0f, 2.5f, 0.5f, 0.1f, false },
    UnfollowedCase { "riseLongerThanATrackersLife", 1.5f, 9.0f, false, 1.0f, 2.5f, 0.5f, 0.1f, false },
    UnfollowedCase { "ownTrackerGaveUpOnTheRise", 1.5f, 4.0f, true, 1.0f, 2.5f, 0.5f, 0.1f, false },
    UnfollowedCase { "reopenOfTheSuppressor", 1.5f, 4.0f, false, 0.3f, 2.5f, 0.5f, 0.1f, false },
    UnfollowedCase { "inputUnderASoftKicksBody", 1.5f, 4.0f, false, 1.0f, 2.0f, 0.5f, 0.1f, false },
    UnfollowedCase { "brightRise", 1.5f, 4.0f, false, 1.0f, 2.5f, 0.1f, 0.5f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
// A hit that jumps to the threshold out of a front that stayed weak is dated where its jump began.
struct JumpCase
{
    const char* name;
    float bleedPeak;      // the trigger on the bleed's first millisecond, then 0.2
    float jumpAtMs;       // the trigger leaves the weak level here
    float jumpMs;         // and reaches the threshold this much later
    float gainAtFront;
    bool datedToJump;     // to the last weak sample ahead of the jump, else to the front's start
};

void PrintTo (const JumpCase& c, std::ostream* os) { *os << c.name; }

class ThresholdJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P (ThresholdJump, HitOutOfWeakBleedIsDatedWhereItsJumpBegan)
{
    const auto& c = GetParam();
    const trackertest::Spans spans;
    const auto jumpStart = ms (c.jumpAtMs), jumpEnd = jumpStart + ms (c.jumpMs);
    const auto triggerAt = [&] (int64_t s)
    {
        if (s >= jumpStart)
            return 0.4f + 0.6f * (float) std::min (s - jumpStart, jumpEnd - jumpStart) / (float) (jumpEnd - jumpStart);

        return s < ms (1) ? c.bleedPeak : 0.2f;
    };
    const auto m = trackertest::historyFedFromFrontStart (jumpEnd, triggerAt);
    const auto gainAt = [&] (int) { return c.gainAtFront; };

    EXPECT_EQ (fronttracker::onsetOfThresholdJump (0, jumpEnd, m, 1.0f, ms (25), spans, gainAt), c.datedToJump ? jumpStart - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (HitAfterWeakBleed, ThresholdJump, ::testing::Values (
    JumpCase { "hit5msAfterBleed", 0.2f, 5.0f, 1.0f, 1.0f, true },
    JumpCase { "hit12msAfterBleed", 0.3f, 12.0f, 0.5f, 1.0f, true },
    JumpCase { "bleedNearTheThreshold", 0.45f, 5.0f, 1.0f, 1.0f, false },
    JumpCase { "riseSlowerThanAJump", 0.2f, 5.0f, 1.5f, 1.0f, false },
    JumpCase { "jumpWithinAMsOfTheFront", 0.2f, 0.5f, 0.5f, 1.0f, false },
    JumpCase { "frontHeldDownBySuppressor", 0.2f, 5.0f, 1.0f, 0.3f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace frontstart
