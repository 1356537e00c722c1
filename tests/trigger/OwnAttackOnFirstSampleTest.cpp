#include <gtest/gtest.h>
#include "KickAttackDating.h"
#include "TrackExcerpt.h"
#include <vector>

// A hit accepted on the very first sample of its attack has its whole attack in the newest sample of
// the history. The dating to the hit's own attack must still find it there, and not leave the
// search's onset on the weaker sound ahead (a hat a few ms earlier). Which sample of an attack the
// acceptance lands on depends on the sample grid, so the fault showed at 44.1 kHz on hits that are
// accepted two or three samples in at 48 kHz.
namespace
{
struct FirstSampleCase
{
    const char* name;
    std::vector<float> newest;   // input peaks at back 1, 2, ...: the attack so far
    int expectedBack;
};

void PrintTo (const FirstSampleCase& c, std::ostream* os) { *os << c.name; }

// The history: the attack's samples, quiet below them, and a hat ringing 4 to 5 ms ahead.
float historyPeak (const FirstSampleCase& c, int back)
{
    if (back >= 1 && back <= (int) c.newest.size())
        return c.newest[(size_t) back - 1];

    return back >= 190 && back <= 240 ? 0.07f : 0.004f;
}

class OwnAttackOnFirstSample : public ::testing::TestWithParam<FirstSampleCase> {};
} // namespace

TEST_P (OwnAttackOnFirstSample, IsDatedToTheAttacksFirstSample)
{
    const auto& c = GetParam();
    constexpr int searchOnset = 222;   // on the hat
    constexpr int jumpSamples = 9;     // 0.2 ms at 44.1 kHz
    const auto inputPeakAt = [&c] (int back) { return historyPeak (c, back); };

    EXPECT_EQ (onsetsearch::datedToOwnAttack (searchOnset, jumpSamples, 0.12f, 22, inputPeakAt), c.expectedBack) << c.name;
}

INSTANTIATE_TEST_SUITE_P (AttackSoFar, OwnAttackOnFirstSample, ::testing::Values (
    FirstSampleCase { "oneSample", { 0.2f }, 1 },
    FirstSampleCase { "twoSamples", { 0.2f, 0.15f }, 2 },
    FirstSampleCase { "oneSampleOverAWeakerOne", { 0.2f, 0.03f }, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The same on a recorded snare track at 44.1 kHz, where four hits are accepted on their first sample
// with a hat ringing ahead: each gets its voice at its own attack.
TEST (OwnAttackOnFirstSampleOnTrack, SnareHitsAt44kHzStartAtTheirAttack)
{
    constexpr double rate = 44100.0;
    const char* const kitName = "ElectricEmpireKit";
    const auto kit = recordedkit::loadKit (recordedkit::installedKitsFolder().getChildFile (kitName), rate);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (kitName);

    closemic::TrackSettings settings;
    settings.seed = 4242;
    const auto track = closemic::buildTrack (kit, closemic::Drum::snare, settings);
    ASSERT_EQ (track.sampleRate, rate);

    for (const size_t hit : { 30u, 42u, 76u, 98u })
    {
        ASSERT_LT (hit, track.attacks.size());
        const auto attack = track.attacks[hit];
        const auto voices = closemic::voicesNear (closemic::onsetsAroundAttack (track, attack, 600.0f, 100.0f), attack,
                                                  attack - closemic::samplesOfMs (20.0f, rate), attack + closemic::samplesOfMs (60.0f, rate));

        EXPECT_EQ (voices.count, 1u) << "hit " << hit;
        EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f, rate))
            << "hit " << hit << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
    }
}
