#include <gtest/gtest.h>
#include "DetectorHarness.h"
#include <juce_core/juce_core.h>
#include <cmath>

// A roll of equal noise hits, each struck before the last has decayed: every hit rises only
// 9-12 dB out of the previous one's tail, in the high band as much as in the low one. A rule
// that keeps a tail's own swell from reopening the sustain suppressor must still let each of
// these through, once, within a few milliseconds of its start.
namespace
{
constexpr double rollRate = 48000.0;
constexpr int rollHits = 100;

/** The processBlock benchmark's drum track: decaying noise bursts at a fixed spacing. */
std::vector<float> noiseRoll (int spacing)
{
    const auto lastHit = (rollHits - 1) * spacing;
    std::vector<float> track ((size_t) (lastHit + 9600));   // the last hit rings out for 200 ms
    juce::Random random (3);

    for (size_t i = 0; i < track.size(); ++i)
    {
        const auto sinceHit = (int) i < lastHit ? (int) i % spacing : (int) i - lastHit;
        const auto envelope = std::exp (-(float) sinceHit / 1800.0f);
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        track[i] = 0.7f * envelope * noise + 0.001f * (random.nextFloat() - 0.5f);
    }

    return track;
}
} // namespace

class DenseRoll : public ::testing::TestWithParam<int> {};

TEST_P (DenseRoll, EveryHitFiresOnceJustAfterItsStart)
{
    const auto spacing = GetParam();
    detectortest::Harness h (rollRate);
    h.run (noiseRoll (spacing), 512);

    const auto onsets = h.acceptedOnsets();
    ASSERT_EQ (onsets.size(), (size_t) rollHits) << spacing;

    for (size_t i = 0; i < onsets.size(); ++i)
    {
        EXPECT_GE (onsets[i], (int64_t) (i * (size_t) spacing)) << "hit " << i;
        EXPECT_LE (onsets[i], (int64_t) (i * (size_t) spacing) + 150) << "hit " << i;   // 3.1 ms
    }
}

// 37.5 and 50 ms apart at 48 kHz.
INSTANTIATE_TEST_SUITE_P (Spacings, DenseRoll, ::testing::Values (1800, 2400),
                          [] (const auto& testInfo) { return "every" + std::to_string (testInfo.param) + "samples"; });
