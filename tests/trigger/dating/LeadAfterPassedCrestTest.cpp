#include <gtest/gtest.h>
#include "detection/dating/DarkLeadDating.h"
#include <cmath>
#include <string>

// A soft kick is often accepted only after its body's first crest has passed; its peak so far is
// then that whole crest, and its two dark lead half-cycles reach only about a tenth of it. The lead
// walk still takes them once the crest has passed; against a body still rising, or below the
// lowered share, they are no lead and the onset stays at the share point. Ahead of a body still
// rising the walk takes lead half-cycles up to half its peak so far; louder ones are a sound of
// their own.
namespace leadafterpassedcrest
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int bodyStart = 110;
constexpr int halfCycleLength = 30;
constexpr int oldestHalfCycleStart = bodyStart + 1 + halfCycleLength;   // the lead's first half-cycle, in time
constexpr float quiet = 0.001f;
constexpr float pi = 3.14159265f;

struct PassedCrestCase
{
    const char* name;
    bool crestPassed;   // the body's first half-cycle has fallen again by the newest sample
    float leadLevel;    // of the body's peak
    bool datedToLead;
};

void PrintTo (const PassedCrestCase& c, std::ostream* os) { *os << c.name; }

// Two lead half-cycles with steep edges ahead of the body, quiet ahead of them.
float leadPeak (float level, int back)
{
    const auto k = (back - bodyStart - 1) % halfCycleLength;
    const auto edge = (float) std::min (k, halfCycleLength - k) / 2.0f;
    return back < oldestHalfCycleStart + halfCycleLength ? std::max (quiet, level * std::min (1.0f, edge)) : quiet;
}

float inputPeak (const PassedCrestCase& c, int back)
{
    if (back > bodyStart)
        return leadPeak (c.leadLevel, back);

    if (! c.crestPassed)
        return std::sin (pi * (float) (bodyStart - back) / 240.0f);   // still rising at the newest sample

    return back >= 30 ? std::max (quiet, std::sin (pi * (float) (bodyStart - back) / 80.0f)) : 0.3f;
}

// The first sample, from the oldest, at the attack's share of the peak so far.
template <typename InputPeakAt>
int sharePointOf (InputPeakAt inputPeakAt)
{
    const auto peak = onsetsearch::peakOver (bodyStart, inputPeakAt);
    int b = bodyStart;

    while (b > 1 && inputPeakAt (b) < onsetsearch::OwnAttackLimits::ownAttackShareOfPeak * peak)
        --b;

    return b;
}

class LeadAfterPassedCrest : public ::testing::TestWithParam<PassedCrestCase> {};

TEST_P (LeadAfterPassedCrest, LeadAtATenthOfAPassedCrestDatesTheHit)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return 0.1f * inputPeak (c, back); };   // a dark kick
    const auto atShare = sharePointOf (inputPeakAt);
    ASSERT_LT (atShare, bodyStart);

    const auto dated = onsetsearch::datedToLeadCycles (atShare, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    if (c.datedToLead)
    {
        EXPECT_GT (dated, oldestHalfCycleStart) << c.name;
        EXPECT_LT (dated, oldestHalfCycleStart + halfCycleLength) << c.name;
    }
    else
    {
        EXPECT_EQ (dated, atShare) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (SoftKick, LeadAfterPassedCrest, ::testing::Values (
    PassedCrestCase { "leadAt0p12OfAPassedCrest", true, 0.12f, true },
    PassedCrestCase { "leadAt0p12OfARisingBody", false, 0.12f, false },
    PassedCrestCase { "soundAt0p085OfAPassedCrest", true, 0.085f, false },
    PassedCrestCase { "leadAt0p2OfARisingBody", false, 0.2f, true },
    PassedCrestCase { "leadAt0p45OfARisingBody", false, 0.45f, true },
    PassedCrestCase { "soundAt0p55OfARisingBody", false, 0.55f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace leadafterpassedcrest
