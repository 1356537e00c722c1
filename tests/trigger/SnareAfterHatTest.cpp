#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"

// A closed hat bleeding in at -20 dB some 10-20 ms ahead of a close-mic snare leaves a front start
// pending when the snare's own bright front begins. The snare fires one voice at its own attack,
// not at the hat ahead of it.
namespace
{
struct SnareAfterHatCase
{
    const char* name;
    const char* kit;
    float hatStrength;   // of the hat's -20 dB bleed level
    float hatLeadMs;     // how long before the snare's attack the hat's attack comes
    float snareStrength;
};

constexpr float snareAfterHatFullPeak = 0.89f;   // -1 dBFS
constexpr float hatBleedShare = 0.1f;            // -20 dB
} // namespace

class SnareAfterHat : public ::testing::TestWithParam<SnareAfterHatCase> {};

TEST_P (SnareAfterHat, FiresOnceAtTheSnaresOwnAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    std::vector<float> track ((size_t) closemic::samplesOfMs (1200.0f), 0.0f);
    const auto& hat = kit.hat.layerFor (c.hatStrength);
    const auto hatPeak = c.hatStrength * hatBleedShare * snareAfterHatFullPeak;
    closemic::placeLayer (track, hat, closemic::samplesOfMs (100.0f), hatPeak);   // the hat on its own
    const auto snareStart = closemic::samplesOfMs (600.0f);
    const auto attack = closemic::placeLayer (track, kit.snare.layerFor (c.snareStrength), snareStart, c.snareStrength * snareAfterHatFullPeak);
    const auto hatAttackOffset = closemic::firstReaching (hat.audio, 0.1f * hat.peak);
    closemic::placeLayer (track, hat, attack - closemic::samplesOfMs (c.hatLeadMs) - hatAttackOffset, hatPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack);

    EXPECT_EQ (voices, 1u) << c.name << ": the hat must fire nothing, the snare one voice";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                         << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (HatLeads, SnareAfterHat, ::testing::Values (
    SnareAfterHatCase { "BJA_PacificFullHat17msAheadOfMinus8dBSnare", "BJA_Pacific", 1.0f, 17.0f, 0.4f },
    SnareAfterHatCase { "ForzeeStereoFullHat17msAheadOfMinus3dBSnare", "ForzeeStereo", 1.0f, 17.0f, 0.7f },
    SnareAfterHatCase { "HardElectro1FullHat20msAheadOfMinus3dBSnare", "HardElectro1", 1.0f, 20.0f, 0.7f },
    SnareAfterHatCase { "BJA_PacificFullHat20msAheadOfMinus8dBSnare", "BJA_Pacific", 1.0f, 20.0f, 0.4f },
    SnareAfterHatCase { "MilloLayered2SoftHat14msAheadOfMinus8dBSnare", "Millo_MultiLayered2", 0.6f, 14.0f, 0.4f },
    SnareAfterHatCase { "MilloLayered3FullHat11msAheadOfMinus8dBSnare", "Millo_MultiLayered3", 1.0f, 11.0f, 0.4f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
