#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <string>

// A soft, dark kick some hundred milliseconds after a full one, with the snare and a hat bleeding
// in 20 dB down between them: the soft kick stands out of the bleed in its low band alone. It
// fires a voice at its attack; the bleed fires none.
namespace
{
struct SoftDarkKickCase
{
    const char* name;
    const char* kit;
    float strength;   // relative to a full hit
    float gapMs;      // from the full kick to the soft one
};

constexpr float darkKickFullPeak = 0.89f;   // -1 dBFS
constexpr float darkKickBleedPeak = 0.1f * darkKickFullPeak;   // -20 dB

} // namespace

class SoftDarkKick : public ::testing::TestWithParam<SoftDarkKickCase> {};

TEST_P (SoftDarkKick, FiresAtItsAttackAndTheBleedDoesNot)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    std::vector<float> track ((size_t) closemic::samplesOfMs (1200.0f), 0.0f);
    const auto fullStart = closemic::samplesOfMs (100.0f);
    const auto softStart = fullStart + closemic::samplesOfMs (c.gapMs);
    const auto fullAttack = closemic::placeLayer (track, kit.kick.layerFor (1.0f), fullStart, darkKickFullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), fullStart + closemic::samplesOfMs (0.5f * c.gapMs), darkKickBleedPeak);
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), softStart - closemic::samplesOfMs (60.0f), darkKickBleedPeak);
    const auto softAttack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), softStart, c.strength * darkKickFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    ASSERT_EQ (onsets.size(), 2u) << c.name << ": one voice per kick, none for the bleed";
    EXPECT_LE (std::abs (onsets[0] - fullAttack), closemic::samplesOfMs (2.0f)) << c.name << ": full kick";
    EXPECT_LE (std::abs (onsets[1] - softAttack), closemic::samplesOfMs (2.0f))
        << c.name << ": voice " << (double) (onsets[1] - softAttack) * 1000.0 / recordedkit::installedKitRate
        << " ms off the soft kick's attack";
}

// The first kit's soft kicks at -6.7..-7.3 dB some 400 ms after a full one went unheard: their
// trigger signal stayed just under the threshold. Louder ones, and the second kit's, fired before.
INSTANTIATE_TEST_SUITE_P (Recordings, SoftDarkKick, ::testing::Values (
    SoftDarkKickCase { "minus7p3dB440msAfterFull", "The Black Pearl 1.0", 0.43f, 440.0f },
    SoftDarkKickCase { "minus7p1dB400msAfterFull", "The Black Pearl 1.0", 0.44f, 400.0f },
    SoftDarkKickCase { "minus7p1dB420msAfterFull", "The Black Pearl 1.0", 0.44f, 420.0f },
    SoftDarkKickCase { "minus6p9dB380msAfterFull", "The Black Pearl 1.0", 0.45f, 380.0f },
    SoftDarkKickCase { "minus6p9dB400msAfterFull", "The Black Pearl 1.0", 0.45f, 400.0f },
    SoftDarkKickCase { "minus6p7dB380msAfterFull", "The Black Pearl 1.0", 0.46f, 380.0f },
    SoftDarkKickCase { "minus6p4dB500msAfterFull", "The Black Pearl 1.0", 0.48f, 500.0f },
    SoftDarkKickCase { "minus6dB300msAfterFull", "The Black Pearl 1.0", 0.5f, 300.0f },
    SoftDarkKickCase { "secondKitMinus9p9dB500msAfterFull", "ForzeeStereo", 0.32f, 500.0f },
    SoftDarkKickCase { "secondKitMinus10p5dB400msAfterFull", "ForzeeStereo", 0.3f, 400.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
