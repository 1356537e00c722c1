#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>

// A kick whose soft attack stays under the threshold and whose body crosses it some 17 ms
// later: the hit is dated back to its attack, and the body that goes on after that acceptance
// fires no second voice. The next soft hit is still its own hit.
namespace
{
struct SoftAttackCase
{
    const char* name;
    float firstStrength;   // relative to a full hit
    float secondStrength;  // 0: a single hit
    float secondAfterMs;
};

constexpr float softAttackFullPeak = 0.89f;   // -1 dBFS

} // namespace

class SoftAttackBody : public ::testing::TestWithParam<SoftAttackCase> {};

TEST_P (SoftAttackBody, OneVoicePerHitAtItsAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("VariBreaks");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("VariBreaks");

    // A full hit 400 ms ahead sets the level the others are played against, as in a groove.
    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (500.0f);
    std::vector<int64_t> attacks { closemic::placeLayer (track, kit.kick.layerFor (1.0f), closemic::samplesOfMs (100.0f), softAttackFullPeak) };
    attacks.push_back (closemic::placeLayer (track, kit.kick.layerFor (1.0f), firstStart, c.firstStrength * softAttackFullPeak));

    if (c.secondStrength > 0.0f)
        attacks.push_back (closemic::placeLayer (track, kit.kick.layerFor (1.0f), firstStart + closemic::samplesOfMs (c.secondAfterMs),
                                                c.secondStrength * softAttackFullPeak));

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    ASSERT_EQ (onsets.size(), attacks.size()) << c.name << ": one voice per hit";

    for (size_t i = 0; i < attacks.size(); ++i)
        EXPECT_LE (std::abs (onsets[i] - attacks[i]), closemic::samplesOfMs (2.0f))
            << c.name << ": hit " << i << " voice " << (double) (onsets[i] - attacks[i]) * 1000.0 / recordedkit::installedKitRate
            << " ms off its attack";
}

INSTANTIATE_TEST_SUITE_P (Strengths, SoftAttackBody, ::testing::Values (
    SoftAttackCase { "minus6dBKick", 0.5f, 0.0f, 0.0f },
    SoftAttackCase { "minus7dBKick", 0.45f, 0.0f, 0.0f },
    SoftAttackCase { "minus8dBKick", 0.4f, 0.0f, 0.0f },
    SoftAttackCase { "minus9dBKick", 0.35f, 0.0f, 0.0f },
    SoftAttackCase { "minus10dBKick", 0.32f, 0.0f, 0.0f },
    SoftAttackCase { "minus8dBKickThenMinus6dB250msLater", 0.4f, 0.5f, 250.0f },
    SoftAttackCase { "minus6dBKickThenMinus9dB300msLater", 0.5f, 0.35f, 300.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hat or the other drum's bleed some milliseconds ahead of a soft kick starts a front of its
// own; the kick's attack must still date the hit when the bleed's front start runs stale.
namespace
{
struct SoftAttackAfterBleedCase
{
    const char* name;
    bool leadIsHat;        // else the snare's bleed
    float leadAheadMs;     // the lead sound's start ahead of the kick's
    float kickStrength;
};
} // namespace

class SoftAttackAfterBleed : public ::testing::TestWithParam<SoftAttackAfterBleedCase> {};

TEST_P (SoftAttackAfterBleed, HitIsDatedToTheKicksOwnAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("VariBreaks");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("VariBreaks");

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto kickStart = closemic::samplesOfMs (600.0f);
    const auto bleedPeak = 0.1f * softAttackFullPeak;   // -20 dB
    closemic::placeLayer (track, kit.kick.layerFor (1.0f), closemic::samplesOfMs (100.0f), softAttackFullPeak);
    closemic::placeLayer (track, (c.leadIsHat ? kit.hat : kit.snare).layerFor (1.0f), kickStart - closemic::samplesOfMs (c.leadAheadMs), bleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (1.0f), kickStart, c.kickStrength * softAttackFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    ASSERT_EQ (onsets.size(), 2u) << c.name << ": one voice per kick, none for the bleed";
    EXPECT_LE (std::abs (onsets[1] - attack), closemic::samplesOfMs (2.0f))
        << c.name << ": voice " << (double) (onsets[1] - attack) * 1000.0 / recordedkit::installedKitRate << " ms off the kick's attack";
}

INSTANTIATE_TEST_SUITE_P (LeadSounds, SoftAttackAfterBleed, ::testing::Values (
    SoftAttackAfterBleedCase { "hat15msAheadMinus5dB", true, 15.0f, 0.56f },
    SoftAttackAfterBleedCase { "hat20msAheadMinus5dB", true, 20.0f, 0.56f },
    SoftAttackAfterBleedCase { "hat10msAheadMinus7dB", true, 10.0f, 0.45f },
    SoftAttackAfterBleedCase { "hat15msAheadMinus7dB", true, 15.0f, 0.45f },
    SoftAttackAfterBleedCase { "hat20msAheadMinus7dB", true, 20.0f, 0.45f },
    SoftAttackAfterBleedCase { "snare5msAheadMinus5dB", false, 5.0f, 0.56f },
    SoftAttackAfterBleedCase { "snare20msAheadMinus5dB", false, 20.0f, 0.56f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A soft kick 100-150 ms after a full one meets the full kick's tail still held down 24 dB:
// the soft hit is found (down to -10 dB) and gets one voice, never before its attack. Where
// its body is what reopens the suppressor, the voice is dated back to its click; where the
// click is no brighter than the body (150 ms on, at -6 and -10 dB) it is still placed at the body.
namespace
{
struct SoftAfterLoudCase
{
    const char* name;
    float strength;      // relative to the full hit before it
    float afterLoudMs;   // start of the soft kick after the full kick's start
    float maxLateMs;     // how far after its attack the voice may start
};

constexpr float atItsAttackMs = 2.0f;
constexpr float atItsBodyMs = 20.0f;   // the kick's body peaks some 17 ms after its attack
} // namespace

class SoftKickAfterLoudKick : public ::testing::TestWithParam<SoftAfterLoudCase> {};

TEST_P (SoftKickAfterLoudKick, IsFoundWithOneVoice)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("VariBreaks");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("VariBreaks");

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto loudStart = closemic::samplesOfMs (500.0f);
    std::vector<int64_t> attacks { closemic::placeLayer (track, kit.kick.layerFor (1.0f), closemic::samplesOfMs (100.0f), softAttackFullPeak),
                                   closemic::placeLayer (track, kit.kick.layerFor (1.0f), loudStart, softAttackFullPeak) };
    attacks.push_back (closemic::placeLayer (track, kit.kick.layerFor (1.0f), loudStart + closemic::samplesOfMs (c.afterLoudMs),
                                            c.strength * softAttackFullPeak));

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    ASSERT_EQ (onsets.size(), attacks.size()) << c.name << ": one voice per kick";

    for (size_t i = 0; i + 1 < attacks.size(); ++i)
        EXPECT_LE (std::abs (onsets[i] - attacks[i]), closemic::samplesOfMs (2.0f)) << c.name << ": full kick " << i;

    const auto lag = onsets.back() - attacks.back();
    EXPECT_GE (lag, -closemic::samplesOfMs (2.0f)) << c.name << ": voice " << (double) lag * 1000.0 / recordedkit::installedKitRate << " ms before the attack";
    EXPECT_LE (lag, closemic::samplesOfMs (c.maxLateMs)) << c.name << ": voice " << (double) lag * 1000.0 / recordedkit::installedKitRate
                                                    << " ms after the attack";
}

INSTANTIATE_TEST_SUITE_P (Pairs, SoftKickAfterLoudKick, ::testing::Values (
    SoftAfterLoudCase { "minus3dB100msAfter", 0.71f, 100.0f, atItsAttackMs },
    SoftAfterLoudCase { "minus6dB100msAfter", 0.5f, 100.0f, atItsAttackMs },
    SoftAfterLoudCase { "minus10dB100msAfter", 0.32f, 100.0f, atItsAttackMs },
    SoftAfterLoudCase { "minus6dB125msAfter", 0.5f, 125.0f, atItsAttackMs },
    SoftAfterLoudCase { "minus3dB150msAfter", 0.71f, 150.0f, atItsAttackMs },
    SoftAfterLoudCase { "minus6dB150msAfter", 0.5f, 150.0f, atItsBodyMs },
    SoftAfterLoudCase { "minus10dB150msAfter", 0.32f, 150.0f, atItsBodyMs }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The full kick's own tail, with a hat or the snare's bleed 20 dB down somewhere in it, fires
// nothing but the kick's voice.
namespace
{
struct TailBleedCase
{
    const char* name;
    bool bleedIsHat;   // else the snare's bleed
    float afterKickMs;
};
} // namespace

class FullKickTailWithBleed : public ::testing::TestWithParam<TailBleedCase> {};

TEST_P (FullKickTailWithBleed, FiresOnlyTheKick)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("VariBreaks");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("VariBreaks");

    std::vector<float> track ((size_t) closemic::samplesOfMs (1500.0f), 0.0f);
    const auto kickStart = closemic::samplesOfMs (500.0f);
    const std::vector<int64_t> attacks { closemic::placeLayer (track, kit.kick.layerFor (1.0f), closemic::samplesOfMs (100.0f), softAttackFullPeak),
                                         closemic::placeLayer (track, kit.kick.layerFor (1.0f), kickStart, softAttackFullPeak) };
    closemic::placeLayer (track, (c.bleedIsHat ? kit.hat : kit.snare).layerFor (1.0f), kickStart + closemic::samplesOfMs (c.afterKickMs),
                          0.1f * softAttackFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);
    const auto onsets = h.acceptedOnsets();

    ASSERT_EQ (onsets.size(), attacks.size()) << c.name << ": the bleed in the tail fired a voice";

    for (size_t i = 0; i < attacks.size(); ++i)
        EXPECT_LE (std::abs (onsets[i] - attacks[i]), closemic::samplesOfMs (2.0f)) << c.name << ": kick " << i;
}

INSTANTIATE_TEST_SUITE_P (BleedOffsets, FullKickTailWithBleed, ::testing::Values (
    TailBleedCase { "hat70msAfter", true, 70.0f },
    TailBleedCase { "hat100msAfter", true, 100.0f },
    TailBleedCase { "hat125msAfter", true, 125.0f },
    TailBleedCase { "hat150msAfter", true, 150.0f },
    TailBleedCase { "hat220msAfter", true, 220.0f },
    TailBleedCase { "snare80msAfter", false, 80.0f },
    TailBleedCase { "snare100msAfter", false, 100.0f },
    TailBleedCase { "snare125msAfter", false, 125.0f },
    TailBleedCase { "snare150msAfter", false, 150.0f },
    TailBleedCase { "snare220msAfter", false, 220.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
