#include <gtest/gtest.h>
#include "detection/dating/SlowAttackFrontDating.h"
#include <string>

// A slow attack is dated back to the start of the front its tracker followed. A front whose first
// millisecond stays under a sixth of the hit's peak so far began in weak noise ahead of the attack
// (pre-attack rumble, bleed, a building body's lowest half-cycle), and the hit is dated where the
// attack rises out of it instead, at 0.3 of the peak. A front at a fifth of the peak is the drum's
// own soft attack and keeps its start, and so does one that reaches that level within its first
// millisecond.
namespace slowattackfront
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int jumpSamples = 10;
constexpr int frontBack = 200;      // where the tracker's front began
constexpr int attackStart = 100;    // the attack's ramp, a millisecond long, up to the body
constexpr int bodyStart = attackStart - window1Ms;

struct FrontCase
{
    const char* name;
    float startLevel;       // the front's first samples, of the body's peak
    int startLength;
    float frontLevel;       // the rest of the front, up to the attack
    bool movesToAttack;
};

void PrintTo (const FrontCase& c, std::ostream* os) { *os << c.name; }

// Read by back offset (larger offsets are older): quiet, the front, the attack's ramp, the body at 1.
float inputPeak (const FrontCase& c, int back)
{
    if (back > frontBack)
        return 0.01f;

    if (back > frontBack - c.startLength)
        return c.startLevel;

    if (back > attackStart)
        return c.frontLevel;

    if (back > bodyStart)
        return c.frontLevel + (1.0f - c.frontLevel) * (float) (attackStart - back) / (float) window1Ms;

    return 1.0f;
}

// The attack at 0.3 of the peak: the oldest sample of the ramp that reaches it.
int attackAtShare (const FrontCase& c)
{
    for (int b = attackStart; b > bodyStart; --b)
        if (inputPeak (c, b) >= onsetsearch::OwnAttackLimits::ownAttackShareOfPeak)
            return b;

    return bodyStart;
}

class SlowAttackFront : public ::testing::TestWithParam<FrontCase> {};

TEST_P (SlowAttackFront, FrontInWeakNoiseGivesWayToTheAttack)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto dated = onsetsearch::attackOfFront (frontBack, window1Ms, jumpSamples, inputPeakAt);

    EXPECT_EQ (dated, c.movesToAttack ? attackAtShare (c) : frontBack) << c.name;
}

INSTANTIATE_TEST_SUITE_P (SoftKick, SlowAttackFront, ::testing::Values (
    // The front began in noise ahead of the attack.
    FrontCase { "noiseAheadOfTheAttack", 0.05f, window1Ms, 0.05f, true },
    // A building body's lowest half-cycle, or a weak one ahead of a loud hit, up to a seventh of the peak.
    FrontCase { "halfCycleAtAnEighth", 0.13f, window1Ms, 0.13f, true },
    // The drum's own soft attack.
    FrontCase { "softAttackAtAFifth", 0.2f, window1Ms, 0.2f, false },
    FrontCase { "noiseRisingToAFifthWithinItsFirstMs", 0.05f, 24, 0.2f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace slowattackfront
