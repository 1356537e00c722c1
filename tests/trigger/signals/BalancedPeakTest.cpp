#include <gtest/gtest.h>
#include "detection/BalancedPeak.h"
#include <string>

// On a dark track the low band leads the slow envelopes, and the balance would lower a kick's low
// band, the band its body lives in, by the largest cut. While that band rises over its slow
// envelope it is lowered less: not at all while it stands more than 7x over it, and to no less than
// 0.9 from 4x. A band standing at its slow envelope (a kick's body or tail) keeps the largest cut.
namespace balancedpeaktest
{
namespace
{
constexpr int low = 0, mid = 1, high = 2;
constexpr float leadingSlow = 0.01f;  // the leading band's slow envelope
constexpr float otherSlow = 0.0002f;  // the other bands' (34 dB down: a dark track)

/** The balance's gain on one band rising to fastOverSlow times its slow envelope while it leads
    the slow envelopes: the balanced peak of that band alone against the same peak on a track
    whose bands stand level, where the balance neither lifts nor lowers. */
float gainOfLeadingBand (int band, float fastOverSlow)
{
    const auto fast = fastOverSlow * leadingSlow;
    float peaks[3] {};
    peaks[band] = fast;

    BandTrackerLanes leading {};
    BandTrackerLanes level {};

    for (int k = 0; k < 3; ++k)
    {
        leading.slowEnv[k] = k == band ? leadingSlow : otherSlow;
        level.slowEnv[k] = leadingSlow;
        leading.fastEnv[k] = level.fastEnv[k] = k == band ? fast : otherSlow;
    }

    return balancedpeak::balancedPeak (peaks, leading, 0.0f) / balancedpeak::balancedPeak (peaks, level, 0.0f);
}

struct LowBandCase
{
    const char* name;
    float fastOverSlow;  // the low band's fast envelope over its slow one
    float expectedGain;
};

void PrintTo (const LowBandCase& c, std::ostream* os) { *os << c.name; }

class LowBandBalance : public ::testing::TestWithParam<LowBandCase> {};

TEST_P (LowBandBalance, RisingLowBandIsLoweredLess)
{
    const auto& c = GetParam();
    EXPECT_NEAR (gainOfLeadingBand (low, c.fastOverSlow), c.expectedGain, 1.0e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P (SteepLowBand, LowBandBalance, ::testing::Values (
    LowBandCase { "twelveTimesOverSlow", 12.0f, 1.0f },
    LowBandCase { "justOverSevenTimes", 7.1f, 1.0f },
    LowBandCase { "justUnderSevenTimes", 6.9f, 0.9f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

INSTANTIATE_TEST_SUITE_P (RisingLowBand, LowBandBalance, ::testing::Values (
    LowBandCase { "fiveTimesOverSlow", 5.0f, 0.9f },
    LowBandCase { "justOverFourTimes", 4.1f, 0.9f },
    LowBandCase { "justUnderFourTimes", 3.9f, 0.6f },
    LowBandCase { "atItsSlowEnvelope", 1.0f, 0.6f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Only the low band is spared: a leading mid or high band rising as steeply is lowered as before.
TEST (LowBandBalance, SteepMidOrHighBandIsStillLowered)
{
    EXPECT_LT (gainOfLeadingBand (mid, 12.0f), 0.75f);
    EXPECT_LT (gainOfLeadingBand (high, 12.0f), 0.75f);
}
} // namespace
} // namespace balancedpeaktest
