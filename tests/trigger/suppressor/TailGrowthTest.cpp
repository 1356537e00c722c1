#include <gtest/gtest.h>
#include "BuiltReopenReads.h"
#include "detection/suppressor/SustainReopenRules.h"
#include <string>

// A distorted kick's tail climbs by itself about 105 ms after the stroke, from two fifths to three
// fifths of its held peak, edging over the reopen reference while keeping its share of highs: it
// stays held. A new hit brings a click, rises over the recent crests, is bright or far darker,
// reaches over four fifths of the held peak, or its body still builds in a young tail.
namespace tailgrowth
{
namespace
{
using namespace reopenreads;

struct GrowthCase
{
    const char* name;
    float level;           // the broadband level now, of the tail's held peak
    float referenceLevel;  // the reopen reference
    float tailMs;
    float highShare;       // the high-passed peak over the last ms, of the broadband one
    float highsRiseBackMs;
    float highsHeight;
    float bodyRiseBackMs;  // a rise over the crests of the last 20 ms
    bool growsByItself;
};

void PrintTo (const GrowthCase& c, std::ostream* os) { *os << c.name; }

constexpr float none = 1000.0f;

class TailGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P (TailGrowth, HoldsATailClimbingByItself)
{
    const auto& c = GetParam();
    BuiltReads reads;
    reads.input = reads.broadband = c.level;
    reads.reference = c.referenceLevel;
    reads.tailAge = ms (c.tailMs);
    reads.highs = c.highShare * c.level;
    reads.highsRiseBack = ms (c.highsRiseBackMs);
    reads.highsHeight = c.highsHeight;
    reads.bodyRiseBack = ms (c.bodyRiseBackMs);

    EXPECT_EQ (sustainreopen::tailGrowsByItself (reads, c.level, reads.held, 0.05f, window1Ms), c.growsByItself) << c.name;
}

INSTANTIATE_TEST_SUITE_P (DistortedTail, TailGrowth, ::testing::Values (
    GrowthCase { "climbTo0p6At105ms", 0.6f, 0.55f, 105.0f, 0.35f, 20.0f, 2.0f, none, true },
    GrowthCase { "newHitWithClick", 0.6f, 0.55f, 105.0f, 0.35f, 3.0f, 4.0f, none, false },
    GrowthCase { "newHitOverTheCrests", 0.6f, 0.55f, 105.0f, 0.35f, 20.0f, 2.0f, 1.0f, false },
    GrowthCase { "brightSnare", 0.6f, 0.55f, 105.0f, 0.6f, 20.0f, 2.0f, none, false },
    GrowthCase { "darkKickBody", 0.6f, 0.55f, 105.0f, 0.05f, 20.0f, 2.0f, none, false },
    GrowthCase { "over4FifthsOfHeldPeak", 0.85f, 0.75f, 105.0f, 0.35f, 20.0f, 2.0f, none, false },
    GrowthCase { "under2FifthsOfHeldPeak", 0.35f, 0.3f, 105.0f, 0.35f, 20.0f, 2.0f, none, false },
    GrowthCase { "farOverTheReference", 0.6f, 0.4f, 105.0f, 0.35f, 20.0f, 2.0f, none, false },
    GrowthCase { "softHitBodyInYoungTail", 0.6f, 0.55f, 20.0f, 0.35f, 20.0f, 2.0f, none, false },
    GrowthCase { "fadingTailWithoutEdges", 0.6f, 0.55f, 105.0f, 0.35f, 80.0f, 2.0f, none, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (TailGrowthInputs, WithoutHighPassedInputNothingIsHeld)
{
    BuiltReads reads;
    reads.highs = 0.35f * reads.broadband;
    reads.highsRiseBack = ms (20.0f);
    reads.highsHeight = 2.0f;
    EXPECT_TRUE (sustainreopen::tailGrowsByItself (reads, 0.6f, 1.0f, 0.05f, window1Ms));
    EXPECT_FALSE (sustainreopen::tailGrowsByItself (reads, 0.6f, 1.0f, -1.0f, window1Ms));
}
} // namespace
} // namespace tailgrowth
