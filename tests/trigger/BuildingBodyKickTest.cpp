#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// A kick whose body builds up over its first cycles: each half-cycle louder than the one before,
// the first three at about 7, 11 and 29 % of the peak, which comes some 20 ms in. Played softly
// after a full hit of the same kick, the snare bleeding in 20 dB down between them, it gets one
// voice within 2 ms of its attack (where it first reaches 10 % of its peak, on its second half-cycle).
namespace
{
struct BuildingBodyCase
{
    const char* name;
    float strength;   // of the hit, relative to the full one ahead of it
    float gapMs;      // from the full hit to this one
};

constexpr const char* buildingBodyKit = "rumpf_kit_z01_h2";
constexpr int buildingBodyKickIndex = 3;   // the kit's fourth kick
constexpr float buildingBodyFullPeak = 0.89f;   // -1 dBFS
constexpr float buildingBodyBleedPeak = 0.1f * buildingBodyFullPeak;

const recordedkit::Instrument& buildingBodyKick()
{
    static const auto kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (buildingBodyKit),
                                                         recordedkit::Role::kick, buildingBodyKickIndex, recordedkit::installedKitRate);
    return kick;
}
} // namespace

class BuildingBodyKick : public ::testing::TestWithParam<BuildingBodyCase> {};

TEST_P (BuildingBodyKick, KickIsDatedToItsAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (buildingBodyKit);
    const auto& kick = buildingBodyKick();
    ASSERT_TRUE (kit.isComplete() && ! kick.isEmpty()) << recordedkit::missingKitMessage (buildingBodyKit);

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto fullStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kick.layerFor (1.0f), fullStart, buildingBodyFullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), fullStart + closemic::samplesOfMs (0.5f * c.gapMs), buildingBodyBleedPeak);
    const auto attack = closemic::placeLayer (track, kick.layerFor (c.strength), fullStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * buildingBodyFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voices, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// These went out 2.7-3.3 ms late, where the third half-cycle reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (SofterHits, BuildingBodyKick, ::testing::Values (
    BuildingBodyCase { "minus4p4dB300msAfterFull", 0.60f, 300.0f },
    BuildingBodyCase { "minus5p2dB600msAfterFull", 0.55f, 600.0f },
    BuildingBodyCase { "minus6dB450msAfterFull", 0.50f, 450.0f },
    BuildingBodyCase { "minus7p5dB500msAfterFull", 0.42f, 500.0f },
    BuildingBodyCase { "minus8dB250msAfterFull", 0.40f, 250.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
