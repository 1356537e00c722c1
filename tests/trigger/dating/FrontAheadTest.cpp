#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <string>

// A kick can hold a dark front at half its first lobe for a millisecond, then rise without a dip
// into the lobe. Accepted on that rise, its share point lies a hair after the attack; the onset
// moves back onto the front, by at most a fixed step. A front below the share, a bright one, or
// a hit whose peak so far came well after the share point keep the onset.
namespace frontahead
{
namespace
{
constexpr int window1Ms = 48;   // 48 kHz
constexpr int atShare = 30;     // the share point, on the rise into the lobe
constexpr int earliestBack = 2000;
constexpr int moveMax = 36;     // 0.75 ms
constexpr int frontMin = 17;    // 0.35 ms

struct FrontCase
{
    const char* name;
    int frontLength;        // samples ahead of the share point
    float frontLevel;       // of the peak
    float frontHighShare;
    int peakBack;           // where the rise reaches the peak
    int expectedMin, expectedMax;
};

void PrintTo (const FrontCase& c, std::ostream* os) { *os << c.name; }

float inputPeak (const FrontCase& c, int back)
{
    if (back <= atShare)
        return back <= c.peakBack ? 1.0f : 0.8f;

    return back <= atShare + c.frontLength ? c.frontLevel : 0.01f;
}

float highPeak (const FrontCase& c, int back) { return inputPeak (c, back) * (back <= atShare ? 0.2f : c.frontHighShare); }

class FrontAhead : public ::testing::TestWithParam<FrontCase> {};

TEST_P (FrontAhead, OnsetMovesOntoADarkFrontAheadOfTheRise)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto dated = onsetsearch::datedToFrontAhead (atShare, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    EXPECT_GE (dated, c.expectedMin) << c.name;
    EXPECT_LE (dated, c.expectedMax) << c.name;
}

INSTANTIATE_TEST_SUITE_P (KickFront, FrontAhead, ::testing::Values (
    FrontCase { "darkFront1msAhead", window1Ms, 0.5f, 0.2f, 10, atShare + moveMax, atShare + moveMax },
    FrontCase { "darkFrontHalfAMsAhead", window1Ms / 2, 0.5f, 0.2f, 10, atShare + frontMin, atShare + moveMax },
    FrontCase { "frontBelowTheShare", window1Ms, 0.3f, 0.2f, 10, atShare, atShare },
    FrontCase { "brightFront", window1Ms, 0.5f, 1.0f, 10, atShare, atShare },
    FrontCase { "peakLongAfterTheShare", window1Ms, 0.5f, 0.2f, 3, atShare, atShare }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace frontahead
