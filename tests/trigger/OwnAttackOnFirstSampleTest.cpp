#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include "KickOnTrack.h"
#include <string>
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
    const char* const kitName = "ElectricEmpireKit";
    const auto kit = kickontrack::kitAtRate (kitName, 44100.0);

    for (const size_t hit : { 30u, 42u, 76u, 98u })
        kickontrack::expectVoiceAtTheAttack (kit, kitName, 4242, hit, ("hit " + std::to_string (hit)).c_str(), true,
                                             closemic::Drum::snare);
}
