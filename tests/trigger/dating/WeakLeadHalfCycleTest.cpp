#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <cmath>
#include <string>

// A slowly building tuned kick begins with two short half-cycles, the first below a tenth of its
// peak, then a much louder third: it reaches a tenth on the second. An onset on the first moves on
// to the second; half-cycles that do not build (a snare's), that rise out of a tail, or that are
// bright keep the onset.
namespace weakleadhalfcycle
{
namespace
{
constexpr int window1Ms = 48;            // 48 kHz
constexpr int earliestBack = 2000;
constexpr int halfCycleLength = 86;      // 1.8 ms
constexpr int firstStart = 400;          // the onset, where the first half-cycle begins
constexpr int secondStart = firstStart - halfCycleLength;
constexpr float pi = 3.14159265f;

struct WeakLeadCase
{
    const char* name;
    float thirdLevel;   // the first two reach 0.08 and 0.15
    float aheadLevel;
    float highShare;
    bool movesToSecond;
};

void PrintTo (const WeakLeadCase& c, std::ostream* os) { *os << c.name; }

// Rectified half-cycles, oldest first, at the levels of the case; the body goes on at the third's.
float inputPeak (const WeakLeadCase& c, int back)
{
    if (back > firstStart)
        return c.aheadLevel;

    const auto index = (firstStart - back) / halfCycleLength;
    const float level = index == 0 ? 0.08f : index == 1 ? 0.15f : c.thirdLevel;
    const auto phase = (float) ((firstStart - back) % halfCycleLength) / (float) halfCycleLength;
    return std::max (0.001f, level * std::sin (pi * phase));
}

class WeakLeadHalfCycle : public ::testing::TestWithParam<WeakLeadCase> {};

TEST_P (WeakLeadHalfCycle, OnsetMovesToTheSecondHalfCycleOfABuildingBody)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return c.highShare * inputPeak (c, back); };
    const auto dated = onsetsearch::pastWeakLeadHalfCycle (firstStart, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    if (c.movesToSecond)
    {
        EXPECT_GE (dated, secondStart - window1Ms / 4) << c.name;
        EXPECT_LE (dated, secondStart + window1Ms / 4) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, firstStart) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (TunedKick, WeakLeadHalfCycle, ::testing::Values (
    WeakLeadCase { "buildingBodyOutOfQuiet", 0.5f, 0.002f, 0.1f, true },
    WeakLeadCase { "thirdLikeTheSecond", 0.2f, 0.002f, 0.1f, false },
    WeakLeadCase { "outOfATail", 0.5f, 0.06f, 0.1f, false },
    WeakLeadCase { "brightHalfCycles", 0.5f, 0.002f, 0.6f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace weakleadhalfcycle
