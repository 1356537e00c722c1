#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <algorithm>
#include <cmath>
#include <string>

// A tuned kick builds its body up over its first half-cycles, and the share point lands on the
// first that reaches 0.3 of the peak so far, a half-cycle after the attack. The onset moves back
// over one zero crossing to the start of the half-cycle ahead when that half-cycle is the body's
// first rising out of weaker sound; a lobe too weak, a long gap, a tail as loud ahead of it or
// a bright half-cycle keep the share point. A hat ringing over the first half-cycles may brighten
// the half-cycle ahead when the sound ahead of it is brighter still. A lower-tuned kick's longer
// half-cycles and crossings pass only the low bounds, which ask a louder lobe of it instead.
namespace buildingbody
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int halfCycle = 96;       // 2 ms, a tuned kick's
constexpr int lowHalfCycle = 192;   // 4 ms, a lower-tuned kick's
constexpr int gap = 16;             // a zero crossing between the body's half-cycles
constexpr float quiet = 0.001f;
constexpr float pi = 3.14159265f;

struct BuildingCase
{
    const char* name;
    float lobeLevel;            // the half-cycle ahead of the share point's, of the body's peak
    float aheadLevel;           // the half-cycle ahead of that
    int lobeGap;                // the crossing between the lobe and the share point's half-cycle
    float lobeHighShare;
    float aheadHighShare;
    int halfCycleLength;        // of the share point's half-cycle, the lobe and the sound ahead
    bool lowTuned;              // dated with the lower-tuned kick's bounds
    bool movesToLobe;
};

void PrintTo (const BuildingCase& c, std::ostream* os) { *os << c.name; }

// Half-cycles by back offset (larger offsets are older), newest first: the body at full level,
// the share point's half-cycle at half of it, the lobe, the sound ahead, then quiet.
struct Layout
{
    int shareStart, lobeStart, aheadStart;

    explicit Layout (const BuildingCase& c)
        : shareStart (halfCycle + gap + 1),
          lobeStart (shareStart + c.halfCycleLength + c.lobeGap),
          aheadStart (lobeStart + c.halfCycleLength + gap)
    {
    }
};

float rectifiedHalfCycle (int back, int start, int length, float level)
{
    const auto phase = back - start;
    return phase >= 0 && phase < length ? level * std::sin (pi * (float) (phase + 1) / (float) (length + 1)) : 0.0f;
}

float inputPeak (const BuildingCase& c, int back)
{
    const Layout layout (c);
    const auto length = c.halfCycleLength;
    const auto wave = rectifiedHalfCycle (back, 1, halfCycle, 1.0f) + rectifiedHalfCycle (back, layout.shareStart, length, 0.5f)
                    + rectifiedHalfCycle (back, layout.lobeStart, length, c.lobeLevel)
                    + rectifiedHalfCycle (back, layout.aheadStart, length, c.aheadLevel);
    return std::max (quiet, wave);
}

float highPeak (const BuildingCase& c, int back)
{
    const Layout layout (c);
    const auto share = back >= layout.aheadStart ? c.aheadHighShare : back >= layout.lobeStart ? c.lobeHighShare : 0.2f;
    return share * inputPeak (c, back);
}

// Where the share step puts the hit: the oldest sample at 0.3 of the peak so far.
int sharePoint (const BuildingCase& c)
{
    for (int b = earliestBack; b >= 1; --b)
        if (inputPeak (c, b) >= onsetsearch::OwnAttackLimits::ownAttackShareOfPeak)
            return b;

    return 1;
}

class BuildingBody : public ::testing::TestWithParam<BuildingCase> {};

TEST_P (BuildingBody, OnsetMovesBackOneCrossingOnlyOntoTheBodysFirstHalfCycle)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto atShare = sharePoint (c);
    ASSERT_LT (atShare, Layout (c).lobeStart) << c.name;

    const auto dated = c.lowTuned ? onsetsearch::datedToLowBuildingBody (atShare, earliestBack, window1Ms, inputPeakAt, highPeakAt)
                                  : onsetsearch::datedToBuildingBody (atShare, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    if (c.movesToLobe)
    {
        // Where the lobe rises over the crossing level: a softer lobe does so further into it.
        const auto lobeOldest = Layout (c).lobeStart + c.halfCycleLength - 1;
        EXPECT_GE (dated, lobeOldest - c.halfCycleLength / 4) << c.name;
        EXPECT_LE (dated, lobeOldest + gap) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, atShare) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (TunedKick, BuildingBody, ::testing::Values (
    BuildingCase { "lobeOutOfWeakerHalfCycle", 0.2f, 0.12f, gap, 0.2f, 0.2f, halfCycle, false, true },
    BuildingCase { "lobeAtTwoFifthsOfTheShare", 0.125f, 0.075f, gap, 0.2f, 0.2f, halfCycle, false, true },
    BuildingCase { "lobeTooWeak", 0.11f, 0.066f, gap, 0.2f, 0.2f, halfCycle, false, false },
    BuildingCase { "crossingOverThreeQuartersOfAMs", 0.2f, 0.12f, 48, 0.2f, 0.2f, halfCycle, false, false },
    BuildingCase { "tailAsLoudAhead", 0.2f, 0.25f, gap, 0.2f, 0.2f, halfCycle, false, false },
    BuildingCase { "quietAheadOfTheLobe", 0.2f, 0.08f, gap, 0.2f, 0.2f, halfCycle, false, false },
    BuildingCase { "brightLobe", 0.2f, 0.12f, gap, 0.5f, 0.2f, halfCycle, false, false },
    BuildingCase { "lobeUnderAHat", 0.2f, 0.12f, gap, 0.4f, 0.6f, halfCycle, false, true },
    BuildingCase { "brightLobeOutOfDarkSound", 0.2f, 0.12f, gap, 0.4f, 0.2f, halfCycle, false, false },
    BuildingCase { "lowerTunedLobe", 0.2f, 0.12f, 30, 0.2f, 0.2f, lowHalfCycle, true, true },
    BuildingCase { "lowerTunedLobeOverTheTunedBounds", 0.2f, 0.12f, 30, 0.2f, 0.2f, lowHalfCycle, false, false },
    BuildingCase { "lowerTunedCrossingOverOneAndAHalfMs", 0.2f, 0.12f, 60, 0.2f, 0.2f, lowHalfCycle, true, false },
    BuildingCase { "lowerTunedLobeUnderAThirdOfTheShare", 0.16f, 0.1f, 30, 0.2f, 0.2f, lowHalfCycle, true, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace buildingbody
