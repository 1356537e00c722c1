#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// An electronic kick whose distorted, falling tone lengthens its half-waves and climbs from about
// two fifths to three fifths of its peak some 105 ms after the stroke, its highs climbing with it,
// without a click of its own. The climb belongs to the hit: one voice, at the attack.
namespace
{
struct GrowthCase
{
    const char* name;
    float strength;
    float earlierStrength;   // of the same kick ahead of it (0: none)
    float gapMs;             // from that kick
};

constexpr const char* growthKit = "HardElectro1";
constexpr int growthKick = 2;   // the kit's third kick
constexpr float growthFullPeak = 0.89f;   // -1 dBFS
constexpr float growthBleedPeak = 0.1f * growthFullPeak;
} // namespace

class DistortedTailGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P (DistortedTailGrowth, FiresOnceAtTheAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (growthKit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (growthKit);
    const auto kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (growthKit),
                                                  recordedkit::Role::kick, growthKick, recordedkit::installedKitRate);
    ASSERT_FALSE (kick.isEmpty()) << growthKit << " has no kick " << growthKick;

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 500.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);

    if (c.earlierStrength > 0.0f)
        closemic::placeLayer (track, kick.layerFor (c.earlierStrength), firstStart, c.earlierStrength * growthFullPeak);

    // A hat leaks in 20 dB down ahead of the kick, as on a session.
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), growthBleedPeak);
    const auto attack = closemic::placeLayer (track, kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * growthFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (250.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": the climb fired a voice of its own";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// Each fired a second voice some 105 ms after the attack.
INSTANTIATE_TEST_SUITE_P (ThirdKick, DistortedTailGrowth, ::testing::Values (
    GrowthCase { "fullAlone", 1.0f, 0.0f, 300.0f },
    GrowthCase { "minus2dB300msAfterFull", 0.8f, 1.0f, 300.0f },
    GrowthCase { "minus4p4dB400msAfterMinus2dB", 0.6f, 0.8f, 400.0f },
    GrowthCase { "minus6dB500msAfterFull", 0.5f, 1.0f, 500.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
