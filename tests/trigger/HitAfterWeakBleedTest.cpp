#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>

// Kick bleed well below the snare starts a front that never reaches the threshold; when the
// close-mic snare strikes a few milliseconds later, its trigger signal jumps from the bleed's
// weak level to the threshold. The snare fires one voice at its own attack, not at the start
// of the bleed in front of it, and the bleed fires nothing.
namespace
{
struct WeakBleedCase
{
    const char* name;
    float bleedPeak;     // relative to a full hit
    float bleedLeadMs;   // how long before the snare the bleed begins
    float hitStrength;
};

constexpr float weakBleedFullPeak = 0.89f;   // -1 dBFS


} // namespace

class HitAfterWeakBleed : public ::testing::TestWithParam<WeakBleedCase> {};

TEST_P (HitAfterWeakBleed, FiresOnceAtTheHitsOwnAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("ElectricEmpireKit");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("ElectricEmpireKit");

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto hitStart = closemic::samplesOfMs (600.0f);
    const auto bleedStart = hitStart - closemic::samplesOfMs (c.bleedLeadMs);
    closemic::placeLayer (track, kit.kick.layerFor (1.0f), closemic::samplesOfMs (100.0f), c.bleedPeak * weakBleedFullPeak);   // bleed on its own
    closemic::placeLayer (track, kit.kick.layerFor (1.0f), bleedStart, c.bleedPeak * weakBleedFullPeak);
    const auto attack = closemic::placeLayer (track, kit.snare.layerFor (1.0f), hitStart, c.hitStrength * weakBleedFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack);

    EXPECT_EQ (voices, 1u) << c.name << ": the bleed must fire nothing, the hit one voice";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                         << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (BleedLeads, HitAfterWeakBleed, ::testing::Values (
    WeakBleedCase { "minus26dBBleed3msAheadOfFullSnare", 0.05f, 3.0f, 1.0f },
    WeakBleedCase { "minus26dBBleed9msAheadOfFullSnare", 0.05f, 9.0f, 1.0f },
    WeakBleedCase { "minus23dBBleed5msAheadOfMinus3dBSnare", 0.07f, 5.0f, 0.7f },
    WeakBleedCase { "minus23dBBleed12msAheadOfMinus8dBSnare", 0.07f, 12.0f, 0.4f },
    WeakBleedCase { "minus26dBBleed4msAheadOfMinus8dBSnare", 0.05f, 4.0f, 0.4f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
