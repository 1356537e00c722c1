#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>
#include <string>

// A soft kick layer starts with a beater click a few milliseconds ahead of its body, the click well
// below the body's peak. Played softly after a full kick (still ringing, or with the snare bleeding
// in 20 dB down between them), the voice starts on the click, not where the body became loud.
namespace
{
struct BeaterClickCase
{
    const char* name;
    float softStrength;   // of the soft hit, relative to the full one
    float gapMs;          // from the full kick to the soft one
    bool snareBleed;      // the snare 20 dB down halfway between them
    const char* kitName = "BJA_Pacific";
};

constexpr float beaterClickFullPeak = 0.89f;   // -1 dBFS
constexpr float beaterClickBleedPeak = 0.1f * beaterClickFullPeak;

} // namespace

class BeaterClickKick : public ::testing::TestWithParam<BeaterClickCase> {};

TEST_P (BeaterClickKick, SoftHitIsDatedToItsClick)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kitName);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kitName);

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto fullStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kit.kick.layerFor (1.0f), fullStart, beaterClickFullPeak);

    if (c.snareBleed)
        closemic::placeLayer (track, kit.snare.layerFor (1.0f), fullStart + closemic::samplesOfMs (0.5f * c.gapMs), beaterClickBleedPeak);

    const auto softAttack = closemic::placeLayer (track, kit.kick.layerFor (c.softStrength), fullStart + closemic::samplesOfMs (c.gapMs),
                                                  c.softStrength * beaterClickFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voicesOnSoftHit, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), softAttack,
                                                                          softAttack - closemic::samplesOfMs (20.0f),
                                                                          softAttack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voicesOnSoftHit, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// Soft layers some 300-700 ms after a full kick went out 4-4.5 ms late: the onset moved from the
// click to where the body reached 30 % of the peak.
INSTANTIATE_TEST_SUITE_P (SoftLayers, BeaterClickKick, ::testing::Values (
    BeaterClickCase { "minus8p4dB350msAfterFull", 0.38f, 350.0f, false },
    BeaterClickCase { "minus8dB400msAfterFullWithSnareBleed", 0.40f, 400.0f, true },
    BeaterClickCase { "minus7p5dB550msAfterFullWithSnareBleed", 0.42f, 550.0f, true },
    BeaterClickCase { "minus6p9dB350msAfterFull", 0.45f, 350.0f, false },
    BeaterClickCase { "minus6p9dB500msAfterFullWithSnareBleed", 0.45f, 500.0f, true },
    BeaterClickCase { "minus6p4dB300msAfterFull", 0.48f, 300.0f, false },
    BeaterClickCase { "minus6p4dB350msAfterFullWithSnareBleed", 0.48f, 350.0f, true },
    BeaterClickCase { "minus6p4dB700msAfterFullWithSnareBleed", 0.48f, 700.0f, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A kick whose click lands on its body, which is then as bright as a snare's attack, begins with a
// dark front some 4 ms ahead of it. Soft layers after a full kick went out 3.5-4 ms late, at the body.
INSTANTIATE_TEST_SUITE_P (DarkFrontLayers, BeaterClickKick, ::testing::Values (
    BeaterClickCase { "minus9p1dB500msAfterFull", 0.35f, 500.0f, false, "ForzeeStereo" },
    BeaterClickCase { "minus8dB400msAfterFull", 0.40f, 400.0f, false, "ForzeeStereo" },
    BeaterClickCase { "minus8dB600msAfterFull", 0.40f, 600.0f, false, "ForzeeStereo" },
    BeaterClickCase { "minus8dB500msAfterFullWithSnareBleed", 0.40f, 500.0f, true, "ForzeeStereo" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
