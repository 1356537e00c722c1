#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <algorithm>
#include <cmath>
#include <string>

// A kick building its body up over its half-cycles, played into another hit's tail, has its weak
// first half-cycles hidden: the held-down walk dates it onto the crest of a later half-cycle. An onset
// on such a crest, with a louder half-cycle after it, moves back to the start of the crest's
// half-cycle when that half-cycle rises out of quieter sound. A crest of the tail itself, one near the
// hit's peak, a bright one, an onset on a rise, or a crest in the decay of a louder sound stays.
namespace creststart
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int halfCycle = 96;       // 2 ms
constexpr int gap = 8;              // the zero crossing between half-cycles
constexpr int crestStart = halfCycle + gap + 1;
constexpr int crestOldest = crestStart + halfCycle - 1;
constexpr int onCrest = crestStart + halfCycle / 2 - 1;
constexpr float quiet = 0.001f;
constexpr float pi = 3.14159265f;

struct CrestCase
{
    const char* name;
    int onset;
    float bodyLevel;        // the half-cycle after the crest, of the crest's level
    float aheadLevel;       // the half-cycle ahead of the crest's
    int aheadLength;
    float farLevel;         // a half-cycle further ahead, beyond that one
    float highShare;
    bool movesToCrestStart;
};

void PrintTo (const CrestCase& c, std::ostream* os) { *os << c.name; }

float rectifiedHalfCycle (int back, int start, int length, float level)
{
    const auto phase = back - start;
    return phase >= 0 && phase < length ? level * std::sin (pi * (float) (phase + 1) / (float) (length + 1)) : 0.0f;
}

// Half-cycles by back offset (larger offsets are older), newest first: the louder body, the crest
// (level 1), the half-cycle ahead and the far one, then quiet.
float inputPeak (const CrestCase& c, int back)
{
    const auto aheadStart = crestOldest + gap + 1;
    const auto farStart = aheadStart + c.aheadLength + gap;
    const auto wave = rectifiedHalfCycle (back, 1, halfCycle, c.bodyLevel) + rectifiedHalfCycle (back, crestStart, halfCycle, 1.0f)
                    + rectifiedHalfCycle (back, aheadStart, c.aheadLength, c.aheadLevel)
                    + rectifiedHalfCycle (back, farStart, halfCycle, c.farLevel);
    return std::max (quiet, wave);
}

class CrestStart : public ::testing::TestWithParam<CrestCase> {};

TEST_P (CrestStart, OnsetOnABuildingCrestMovesToItsHalfCyclesStart)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return c.highShare * inputPeak (c, back); };
    const auto dated = onsetsearch::datedToCrestStart (c.onset, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    if (c.movesToCrestStart)
    {
        // Where the crest's half-cycle rises out of its zero crossing.
        EXPECT_GE (dated, crestOldest) << c.name;
        EXPECT_LE (dated, crestOldest + gap) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, c.onset) << c.name;
    }
}

// crestToHalfCycleStart: a crest with a louder half-cycle after it, out of a weaker one or quiet.
INSTANTIATE_TEST_SUITE_P (CrestToHalfCycleStart, CrestStart, ::testing::Values (
    CrestCase { "crestOutOfAWeakerHalfCycle", onCrest, 2.0f, 0.6f, halfCycle, 0.0f, 0.2f, true },
    CrestCase { "crestOutOfQuiet", onCrest, 2.0f, 0.0f, halfCycle, 0.0f, 0.2f, true },
    CrestCase { "crestOfATail", onCrest, 2.0f, 0.9f, halfCycle, 0.0f, 0.2f, false },
    CrestCase { "crestNearThePeak", onCrest, 1.2f, 0.6f, halfCycle, 0.0f, 0.2f, false },
    CrestCase { "brightCrest", onCrest, 2.0f, 0.6f, halfCycle, 0.0f, 0.5f, false },
    CrestCase { "onsetOnTheRise", crestOldest - 10, 2.0f, 0.6f, halfCycle, 0.0f, 0.2f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// crestStartUpToFourTimes: a crest 3.5-4 times below the peak so far moves too, unless a louder
// sound ahead of it lies within twice its rise (the crest lies in that sound's decay).
INSTANTIATE_TEST_SUITE_P (CrestStartUpToFourTimes, CrestStart, ::testing::Values (
    CrestCase { "crestAtAFourthOfThePeak", onCrest, 3.8f, 0.4f, halfCycle, 0.0f, 0.2f, true },
    CrestCase { "crestUnderAFourthOfThePeak", onCrest, 4.3f, 0.4f, halfCycle, 0.0f, 0.2f, false },
    CrestCase { "aLittleLouderSoundFarAhead", onCrest, 3.8f, 0.4f, 40, 1.1f, 0.2f, true },
    CrestCase { "louderSoundFarAhead", onCrest, 3.8f, 0.4f, 40, 1.4f, 0.2f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace creststart
