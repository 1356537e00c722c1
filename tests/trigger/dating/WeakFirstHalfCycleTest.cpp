#include <gtest/gtest.h>
#include "detection/dating/HeldDownAttackDating.h"
#include <cmath>
#include <string>

// The held-down walk can run back to a building kick's first half-cycle, so weak that the kick
// reaches a tenth of its peak only on the next one. Such a region start moves on to where the next
// half-cycle begins; a half-cycle loud enough to be the attack, or one that rises out of other
// sound rather than quiet, keeps the region start.
namespace weakfirsthalfcycle
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int walkStart = 40;       // where the held-down walk began
constexpr int earliestBack = 600;
constexpr int regionStart = 250;    // where the walk stopped: the first half-cycle begins
constexpr int firstHalfCycleEnd = 170;
constexpr int bodyStart = 149;      // the second half-cycle, with the body after it
constexpr float quiet = 0.001f;
constexpr float pi = 3.14159265f;

struct WeakFirstHalfCycleCase
{
    const char* name;
    float firstHalfCycleLevel;   // of the body's peak
    float aheadLevel;            // what the half-cycle rises out of
    bool movesToNextHalfCycle;
};

void PrintTo (const WeakFirstHalfCycleCase& c, std::ostream* os) { *os << c.name; }

// Rectified half-cycles read by back offset (larger offsets are older): the first from
// regionStart to firstHalfCycleEnd, a crossing, then the body's half-cycles at full level.
float inputPeak (const WeakFirstHalfCycleCase& c, int back)
{
    if (back > regionStart)
        return c.aheadLevel;

    if (back >= firstHalfCycleEnd)
        return std::max (quiet, c.firstHalfCycleLevel * std::sin (pi * (float) (regionStart - back) / (float) (regionStart - firstHalfCycleEnd)));

    if (back > bodyStart)
        return quiet;

    return std::max (quiet, std::abs (std::sin (pi * (float) (bodyStart - back) / 60.0f)));
}

class WeakFirstHalfCycle : public ::testing::TestWithParam<WeakFirstHalfCycleCase> {};

TEST_P (WeakFirstHalfCycle, RegionStartMovesOnlyPastAWeakHalfCycleOutOfQuiet)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto dated = onsetsearch::pastWeakFirstHalfCycle (regionStart, walkStart, earliestBack, window1Ms, inputPeakAt);

    if (c.movesToNextHalfCycle)
    {
        // Where the quarter-millisecond peak reaches the next half-cycle again.
        EXPECT_GE (dated, bodyStart) << c.name;
        EXPECT_LE (dated, bodyStart + window1Ms / 4) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, regionStart) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (BuildingKick, WeakFirstHalfCycle, ::testing::Values (
    WeakFirstHalfCycleCase { "twentiethOfPeakOutOfQuiet", 0.05f, quiet, true },
    WeakFirstHalfCycleCase { "thirdOfPeakOutOfQuiet", 0.3f, quiet, true },
    WeakFirstHalfCycleCase { "twoFifthsOfPeakIsTheAttack", 0.4f, quiet, false },
    WeakFirstHalfCycleCase { "twentiethOfPeakOutOfATail", 0.05f, 0.03f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace weakfirsthalfcycle
