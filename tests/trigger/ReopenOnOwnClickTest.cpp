#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// A kick at half strength some 200-300 ms after a louder one, the snare bleeding in 20 dB down
// between them: the suppressor, still holding the first kick's tail, reopens on the soft kick's
// first lobe, while the search's strongest novelty lies on its body. The voice starts at the lobe.
namespace
{
struct ReopenCase
{
    const char* name;
    float firstStrength;   // of the kick ahead
    float strength;        // of the kick after it
    float gapMs;           // between them
};

constexpr float reopenFullPeak = 0.89f;   // -1 dBFS
constexpr float reopenBleedPeak = 0.1f * reopenFullPeak;
} // namespace

class ReopenOnOwnClick : public ::testing::TestWithParam<ReopenCase> {};

TEST_P (ReopenOnOwnClick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("BJA_Pacific");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("BJA_Pacific");

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kit.kick.layerFor (c.firstStrength), firstStart, c.firstStrength * reopenFullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), reopenBleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * reopenFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voices, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// These went out 4-4.6 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (SoftKickAfterLouder, ReopenOnOwnClick, ::testing::Values (
    ReopenCase { "minus6dB300msAfterMinus3p1dB", 0.70f, 0.50f, 300.0f },
    ReopenCase { "minus5p7dB300msAfterMinus1p9dB", 0.80f, 0.52f, 300.0f },
    ReopenCase { "minus6p7dB210msAfterMinus4p4dB", 0.60f, 0.46f, 210.0f },
    ReopenCase { "minus6p4dB270msAfterMinus0p9dB", 0.90f, 0.48f, 270.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
