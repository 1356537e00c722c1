#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <map>
#include <string>
#include <utility>

// A recorded kick, alone or some hundreds of ms after a louder or softer one, with a hat or the
// snare leaking in 20 dB down halfway between them, as on a session. Whatever the kick does after
// its stroke (strikes the head again, swells in its own ringing, grows in a distorted tail), or
// however its stroke begins (a beater click, a dark front), it gets one voice, at its attack:
// nothing else fires from 20 ms ahead of the attack to the end of the window the case gives.
namespace kickownsound
{
enum class Bleed { none, hat, snare };

struct Case
{
    const char* name;
    const char* kit;
    int kick;                 // which of the kit's kicks (0 = the first)
    Bleed bleed;              // leaking in halfway between the two kicks, at full strength
    float windowMs;           // after the attack, in which no other voice may start
    float tailMs;             // of the track past the placement of the kick
    float strength;           // of the kick
    float earlierStrength;    // of the same kick ahead of it (0: none)
    float gapMs;              // from that kick
};

constexpr float fullPeak = 0.89f;   // -1 dBFS
constexpr float bleedPeak = 0.1f * fullPeak;

/** The kit with its n-th kick in place of its first, read once per test program. */
static const recordedkit::Kit& kitWithKick (const std::string& kitName, int n)
{
    static std::map<std::pair<std::string, int>, recordedkit::Kit> kits;
    auto found = kits.find ({ kitName, n });

    if (found == kits.end())
    {
        auto kit = recordedkit::installedKit (kitName);
        if (n > 0)
            kit.kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (kitName), recordedkit::Role::kick, n,
                                                   recordedkit::installedKitRate);
        found = kits.emplace (std::make_pair (kitName, n), std::move (kit)).first;
    }

    return found->second;
}

class KickOwnSound : public ::testing::TestWithParam<Case> {};

TEST_P (KickOwnSound, FiresOnceAtTheAttack)
{
    const auto& c = GetParam();
    const auto& kit = kitWithKick (c.kit, c.kick);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit) << " (or it has no kick " << c.kick << ")";

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + c.tailMs), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);

    if (c.earlierStrength > 0.0f)
        closemic::placeLayer (track, kit.kick.layerFor (c.earlierStrength), firstStart, c.earlierStrength * fullPeak);

    if (c.bleed != Bleed::none)
        closemic::placeLayer (track, (c.bleed == Bleed::hat ? kit.hat : kit.snare).layerFor (1.0f),
                              firstStart + closemic::samplesOfMs (0.5f * c.gapMs), bleedPeak);

    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * fullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (c.windowMs));

    EXPECT_EQ (voices, 1u) << c.name << ": the kick's own sound fired a voice of its own";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

static std::string caseName (const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// The loudest kick recording of a kit strikes the head a second time 31.7 ms after its stroke,
// while the drum still rings near its peak: a sharp click, but hardly any rise over the ringing.
// Each fired a second voice 31.7 ms after the attack.
INSTANTIATE_TEST_SUITE_P (Restrike, KickOwnSound, ::testing::Values (
    Case { "fullAlone", "Millo_MultiLayered2", 0, Bleed::hat, 65.0f, 600.0f, 1.0f, 0.0f, 200.0f },
    Case { "minus1p9dBAlone", "Millo_MultiLayered2", 0, Bleed::hat, 65.0f, 600.0f, 0.8f, 0.0f, 200.0f },
    Case { "minus0p9dB250msAfterMinus4p4dB", "Millo_MultiLayered2", 0, Bleed::hat, 65.0f, 600.0f, 0.9f, 0.6f, 250.0f },
    Case { "minus1p4dB400msAfterMinus0p5dB", "Millo_MultiLayered2", 0, Bleed::hat, 65.0f, 600.0f, 0.85f, 0.95f, 400.0f }),
    caseName);

// Some kicks swell in their own ringing 30-50 ms after the stroke, in one recording to twice the
// level of the first body, with no click of their own. Each fired a second voice on the swell,
// some 40 ms after the attack (the kit's second kick).
INSTANTIATE_TEST_SUITE_P (SwellSecondKick, KickOwnSound, ::testing::Values (
    Case { "fullAlone", "rumpf_kit_z01_h2", 1, Bleed::hat, 65.0f, 600.0f, 1.0f, 0.0f, 200.0f },
    Case { "minus0p4dBAlone", "rumpf_kit_z01_h2", 1, Bleed::hat, 65.0f, 600.0f, 0.95f, 0.0f, 200.0f },
    Case { "full300msAfterMinus1p9dB", "rumpf_kit_z01_h2", 1, Bleed::hat, 65.0f, 600.0f, 1.0f, 0.8f, 300.0f }),
    caseName);

// A kick whose body swells for some 20 ms out of a long first half-cycle at two fifths of it (the
// kit's third kick). Played softly after a louder one, its body crosses the threshold only some
// 19 ms in, where the hit is dated back to its attack. Each fired a second voice at the body.
INSTANTIATE_TEST_SUITE_P (SwellThirdKick, KickOwnSound, ::testing::Values (
    Case { "minus9p5dB400msAfterFull", "rumpf_kit_z01_h2", 2, Bleed::hat, 65.0f, 600.0f, 0.335f, 1.0f, 400.0f },
    Case { "minus8p9dB300msAfterMinus4p4dB", "rumpf_kit_z01_h2", 2, Bleed::hat, 65.0f, 600.0f, 0.36f, 0.6f, 300.0f },
    Case { "minus10p5dB500msAfterMinus1p9dB", "rumpf_kit_z01_h2", 2, Bleed::hat, 65.0f, 600.0f, 0.30f, 0.8f, 500.0f },
    Case { "minus9p9dB350msAfterMinus0p9dB", "rumpf_kit_z01_h2", 2, Bleed::hat, 65.0f, 600.0f, 0.32f, 0.9f, 350.0f }),
    caseName);

// A kick whose ringing swells again to the level of its first body some 55-61 ms after the stroke,
// past the swell zone (the kit's first kick), played after another. Each fired a second voice at
// the swell, some 56 ms after the attack.
INSTANTIATE_TEST_SUITE_P (SwellFirstKick, KickOwnSound, ::testing::Values (
    Case { "minus2p6dB118msAfterMinus0p4dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.741f, 0.955f, 118.0f },
    Case { "minus5p2dB100msAfterMinus7p2dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.55f, 0.437f, 100.0f },
    Case { "minus6p1dB176msAfterMinus3p6dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.495f, 0.661f, 176.0f },
    Case { "minus8p8dB175msAfterMinus6p1dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.363f, 0.495f, 175.0f }),
    caseName);

// The same kick played softly (-9 to -10.5 dB) a quarter second after a louder one: its ringing
// swells some 47 ms after the stroke with its highs barely rising. Each fired a second voice there.
INSTANTIATE_TEST_SUITE_P (SwellFirstKickSoft, KickOwnSound, ::testing::Values (
    Case { "minus10p5dB240msAfterMinus3p7dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.30f, 0.65f, 240.0f },
    Case { "minus10p5dB257msAfterMinus4p4dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.30f, 0.60f, 257.0f },
    Case { "minus8p9dB257msAfterMinus3p1dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.36f, 0.70f, 257.0f },
    Case { "minus8p9dB257msAfterMinus0p9dB", "rumpf_kit_z01_h2", 0, Bleed::hat, 65.0f, 600.0f, 0.36f, 0.90f, 257.0f }),
    caseName);

// An electronic kick whose distorted, falling tone lengthens its half-waves and climbs from about
// two fifths to three fifths of its peak some 105 ms after the stroke, its highs climbing with it,
// without a click of its own (the kit's third kick). Each fired a second voice some 105 ms after
// the attack.
INSTANTIATE_TEST_SUITE_P (DistortedTailGrowth, KickOwnSound, ::testing::Values (
    Case { "fullAlone", "HardElectro1", 2, Bleed::hat, 250.0f, 500.0f, 1.0f, 0.0f, 300.0f },
    Case { "minus2dB300msAfterFull", "HardElectro1", 2, Bleed::hat, 250.0f, 500.0f, 0.8f, 1.0f, 300.0f },
    Case { "minus4p4dB400msAfterMinus2dB", "HardElectro1", 2, Bleed::hat, 250.0f, 500.0f, 0.6f, 0.8f, 400.0f },
    Case { "minus6dB500msAfterFull", "HardElectro1", 2, Bleed::hat, 250.0f, 500.0f, 0.5f, 1.0f, 500.0f }),
    caseName);

// A soft kick layer starts with a beater click a few milliseconds ahead of its body, the click well
// below the body's peak. Soft layers some 300-700 ms after a full kick (still ringing, or with the
// snare bleeding in between them) went out 4-4.5 ms late: the onset moved from the click to where
// the body reached 30 % of the peak.
INSTANTIATE_TEST_SUITE_P (BeaterClick, KickOwnSound, ::testing::Values (
    Case { "minus8p4dB350msAfterFull", "BJA_Pacific", 0, Bleed::none, 60.0f, 700.0f, 0.38f, 1.0f, 350.0f },
    Case { "minus8dB400msAfterFullWithSnareBleed", "BJA_Pacific", 0, Bleed::snare, 60.0f, 700.0f, 0.40f, 1.0f, 400.0f },
    Case { "minus7p5dB550msAfterFullWithSnareBleed", "BJA_Pacific", 0, Bleed::snare, 60.0f, 700.0f, 0.42f, 1.0f, 550.0f },
    Case { "minus6p9dB350msAfterFull", "BJA_Pacific", 0, Bleed::none, 60.0f, 700.0f, 0.45f, 1.0f, 350.0f },
    Case { "minus6p9dB500msAfterFullWithSnareBleed", "BJA_Pacific", 0, Bleed::snare, 60.0f, 700.0f, 0.45f, 1.0f, 500.0f },
    Case { "minus6p4dB300msAfterFull", "BJA_Pacific", 0, Bleed::none, 60.0f, 700.0f, 0.48f, 1.0f, 300.0f },
    Case { "minus6p4dB350msAfterFullWithSnareBleed", "BJA_Pacific", 0, Bleed::snare, 60.0f, 700.0f, 0.48f, 1.0f, 350.0f },
    Case { "minus6p4dB700msAfterFullWithSnareBleed", "BJA_Pacific", 0, Bleed::snare, 60.0f, 700.0f, 0.48f, 1.0f, 700.0f }),
    caseName);

// A kick whose click lands on its body, which is then as bright as a snare's attack, begins with a
// dark front some 4 ms ahead of it. Soft layers after a full kick went out 3.5-4 ms late, at the body.
INSTANTIATE_TEST_SUITE_P (BeaterClickDarkFront, KickOwnSound, ::testing::Values (
    Case { "minus9p1dB500msAfterFull", "ForzeeStereo", 0, Bleed::none, 60.0f, 700.0f, 0.35f, 1.0f, 500.0f },
    Case { "minus8dB400msAfterFull", "ForzeeStereo", 0, Bleed::none, 60.0f, 700.0f, 0.40f, 1.0f, 400.0f },
    Case { "minus8dB600msAfterFull", "ForzeeStereo", 0, Bleed::none, 60.0f, 700.0f, 0.40f, 1.0f, 600.0f },
    Case { "minus8dB500msAfterFullWithSnareBleed", "ForzeeStereo", 0, Bleed::snare, 60.0f, 700.0f, 0.40f, 1.0f, 500.0f }),
    caseName);
} // namespace kickownsound
