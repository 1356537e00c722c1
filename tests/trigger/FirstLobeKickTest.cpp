#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// A kick 70-120 ms after another, still in the first one's tail, the snare bleeding in 20 dB down
// between them. Its head moves ahead of the beater: a first lobe at about a quarter of its peak, a
// dip, then the body some 4 ms later, where the search's strongest novelty lies. The voice starts
// at the lobe.
namespace
{
struct FirstLobeCase
{
    const char* name;
    float firstStrength;   // of the kick ahead
    float strength;        // of the kick after it
    float gapMs;           // between them
};

constexpr float lobeFullPeak = 0.89f;   // -1 dBFS
constexpr float lobeBleedPeak = 0.1f * lobeFullPeak;
} // namespace

class FirstLobeKick : public ::testing::TestWithParam<FirstLobeCase> {};

TEST_P (FirstLobeKick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("BJA_Pacific");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("BJA_Pacific");

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kit.kick.layerFor (c.firstStrength), firstStart, c.firstStrength * lobeFullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), lobeBleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * lobeFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voices, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// These went out 4.2-4.6 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (KickInTailOfKick, FirstLobeKick, ::testing::Values (
    FirstLobeCase { "minus6p9dB120msAfterMinus4p4dB", 0.60f, 0.45f, 120.0f },
    FirstLobeCase { "minus7p9dB90msAfterMinus4p4dB", 0.60f, 0.40f, 90.0f },
    FirstLobeCase { "minus4p4dB90msAfterMinus3p1dB", 0.70f, 0.60f, 90.0f },
    FirstLobeCase { "minus5p2dB70msAfterMinus1p9dB", 0.80f, 0.55f, 70.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
