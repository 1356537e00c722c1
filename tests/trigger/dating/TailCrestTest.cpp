#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <algorithm>
#include <cmath>
#include <string>

// A building kick played into another hit's ringing tail: the held-down walk dates it onto the crest
// of its third half-cycle, while the tail fills the crossing ahead of that crest and lifts the second
// half-cycle to near it, so the crest-start step finds no crossing. The onset moves back over the
// crest and the second half-cycle to that half-cycle's start when the second half-cycle lasts as long
// as a kick's and peaks at 0.75-1.05 of the crest; a tail's last crest well below it, one louder than
// it, a short one, a bright body, or a tail that fills the crossing over a third of the crest stay.
namespace tailcrest
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int halfCycle = 96;       // 2 ms
constexpr int gap = 8;              // the zero crossing between half-cycles
constexpr int crestStart = halfCycle + gap + 1;
constexpr int crestOldest = crestStart + halfCycle - 1;
constexpr int leadStart = crestOldest + gap + 1;
constexpr int onCrest = crestStart + halfCycle / 2 - 1;
constexpr float ringingTail = 0.2f;
constexpr float quiet = 0.001f;
constexpr float pi = 3.14159265f;

struct TailCrestCase
{
    const char* name;
    float leadLevel;          // the second half-cycle, of the crest's level
    int leadLength;
    float tailLevel;          // the tail under the crest and ahead of it
    float highShare;
    bool movesToLeadStart;
};

void PrintTo (const TailCrestCase& c, std::ostream* os) { *os << c.name; }

float rectifiedHalfCycle (int back, int start, int length, float level)
{
    const auto phase = back - start;
    return phase >= 0 && phase < length ? level * std::sin (pi * (float) (phase + 1) / (float) (length + 1)) : 0.0f;
}

// By back offset (larger offsets are older), newest first: the louder body, the crest (level 1) and
// the second half-cycle, over a tail that goes on under them and ahead.
float inputPeak (const TailCrestCase& c, int back)
{
    const auto wave = rectifiedHalfCycle (back, 1, halfCycle, 2.0f) + rectifiedHalfCycle (back, crestStart, halfCycle, 1.0f)
                    + rectifiedHalfCycle (back, leadStart, c.leadLength, c.leadLevel);
    return std::max (back > halfCycle ? c.tailLevel : quiet, wave);
}

class TailCrest : public ::testing::TestWithParam<TailCrestCase> {};

TEST_P (TailCrest, OnsetOnACrestInATailMovesToTheSecondHalfCyclesStart)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return c.highShare * inputPeak (c, back); };
    const auto dated = onsetsearch::datedFromTailCrest (onCrest, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    // The crest-start step finds no crossing under the tail and leaves such an onset.
    EXPECT_EQ (onsetsearch::datedToCrestStart (onCrest, earliestBack, window1Ms, inputPeakAt, highPeakAt), onCrest) << c.name;

    if (c.movesToLeadStart)
    {
        // Where the second half-cycle rises over its crossing level.
        const auto leadOldest = leadStart + c.leadLength - 1;
        EXPECT_GE (dated, leadOldest - c.leadLength / 4) << c.name;
        EXPECT_LE (dated, leadOldest) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, onCrest) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (CrestInRingingTail, TailCrest, ::testing::Values (
    TailCrestCase { "secondHalfCycleNearTheCrest", 0.9f, halfCycle, ringingTail, 0.2f, true },
    TailCrestCase { "secondHalfCycleAtFourFifths", 0.8f, halfCycle, ringingTail, 0.2f, true },
    TailCrestCase { "tailCrestWellBelow", 0.6f, halfCycle, ringingTail, 0.2f, false },
    TailCrestCase { "halfCycleLouderThanTheCrest", 1.2f, halfCycle, ringingTail, 0.2f, false },
    TailCrestCase { "shortHalfCycle", 0.9f, 40, ringingTail, 0.2f, false },
    TailCrestCase { "brightBody", 0.9f, halfCycle, ringingTail, 0.5f, false },
    TailCrestCase { "tailOverAThirdOfTheCrest", 0.9f, halfCycle, 0.35f, 0.2f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
// tailCrestSkipsWeakLead: the weak-lead step leaves an onset the tail-crest step dated to the start
// of the second half-cycle; the same onset, not so dated, it takes for a weak lead and moves on to the
// crest's half-cycle, a half-cycle late.
struct WeakLeadCase
{
    const char* name;
    float leadLevel;
    bool fromTailCrest;
};

void PrintTo (const WeakLeadCase& c, std::ostream* os) { *os << c.name; }

class TailCrestSkipsWeakLead : public ::testing::TestWithParam<WeakLeadCase> {};

TEST_P (TailCrestSkipsWeakLead, OnsetFromATailCrestKeepsItsHalfCycle)
{
    const auto& p = GetParam();
    const TailCrestCase c { p.name, p.leadLevel, halfCycle, ringingTail, 0.2f, true };
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return c.highShare * inputPeak (c, back); };
    const auto fromCrest = onsetsearch::datedFromTailCrest (onCrest, earliestBack, window1Ms, inputPeakAt, highPeakAt);
    ASSERT_GT (fromCrest, crestOldest + gap) << p.name;

    const auto dated = onsetsearch::pastWeakLeadUnlessFromTailCrest (fromCrest, p.fromTailCrest, earliestBack, window1Ms, inputPeakAt,
                                                                     highPeakAt);

    if (p.fromTailCrest)
    {
        EXPECT_EQ (dated, fromCrest) << p.name;
    }
    else
    {
        EXPECT_GE (dated, crestOldest - halfCycle / 4) << p.name;
        EXPECT_LE (dated, crestOldest + gap) << p.name;
    }
}

INSTANTIATE_TEST_SUITE_P (FirstHalfCyclesAlike, TailCrestSkipsWeakLead, ::testing::Values (
    WeakLeadCase { "datedFromTheTailCrest", 0.9f, true },
    WeakLeadCase { "atFourFifthsDatedFromTheTailCrest", 0.8f, true },
    WeakLeadCase { "sameOnsetDatedOtherwise", 0.9f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace tailcrest
