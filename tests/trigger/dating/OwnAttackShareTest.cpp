#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <string>

// The share step dates a hit where the input first reaches 0.3 of its peak so far, walking from the
// search's onset towards the accepting sample. Weak sound ahead of the attack can reach that share
// of a peak still rising; the walk then starts inside the jump to the peak when that sound stayed
// under the jump floor, when the hit was accepted on its first samples (peak so far about the
// threshold), or when it jumped out of quiet. The newest sample counts as the attack too.
namespace ownattackshare
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int searchOnset = 100;    // the search's onset, on the sound ahead of the hit
constexpr int jumpSamples = 10;

struct OwnAttackCase
{
    const char* name;
    int attackLength;       // samples at the peak, up to the newest one read
    float nearLevel;        // the sound just ahead of the attack
    int nearFrom;           // back offset where that near sound begins; older is the far sound
    float farLevel;
    float effectiveThreshold;
    int expectedMin, expectedMax;
};

void PrintTo (const OwnAttackCase& c, std::ostream* os) { *os << c.name; }

// Read by back offset (larger offsets are older): far sound, near sound, then the attack at 1.0.
float inputPeak (const OwnAttackCase& c, int back)
{
    if (back <= c.attackLength)
        return 1.0f;

    return back <= c.nearFrom ? c.nearLevel : c.farLevel;
}

class OwnAttackShare : public ::testing::TestWithParam<OwnAttackCase> {};

TEST_P (OwnAttackShare, OnsetMovesIntoTheJumpOnlyWhenTheSoundAheadIsNotTheAttack)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    // The levels the share step derives from the detector before it dates the hit.
    const auto firstSamplesLevel = onsetsearch::OwnAttackLimits::firstSamplesShareOfThreshold * c.effectiveThreshold;
    const auto quietAheadSamples = onsetsearch::samplesOfMs (onsetsearch::OwnAttackLimits::quietAheadOfJumpMs, window1Ms);
    const auto dated = onsetsearch::datedToOwnAttack (searchOnset, jumpSamples, firstSamplesLevel, quietAheadSamples, inputPeakAt);

    EXPECT_GE (dated, c.expectedMin) << c.name;
    EXPECT_LE (dated, c.expectedMax) << c.name;
}

// An attack of 5 samples: its jump starts 10 samples ahead of the peak, at back offset 15.
constexpr int attack = 5;
constexpr int jumpStart = attack + jumpSamples;

INSTANTIATE_TEST_SUITE_P (SharpHit, OwnAttackShare, ::testing::Values (
    // Sound under the jump floor (0.4 of the peak) ahead is not the hit.
    OwnAttackCase { "noiseUnderJumpFloor", attack, 0.38f, searchOnset, 0.38f, 0.0f, attack, jumpStart },
    OwnAttackCase { "soundOverJumpFloor", attack, 0.42f, searchOnset, 0.42f, 0.0f, searchOnset, searchOnset },
    // Accepted on its first samples: the peak so far stays under the threshold.
    OwnAttackCase { "peakSoFarUnderThreshold", attack, 0.5f, searchOnset, 0.5f, 1.05f, attack, jumpStart },
    OwnAttackCase { "peakSoFarOverThreshold", attack, 0.5f, searchOnset, 0.5f, 0.95f, searchOnset, searchOnset },
    // Accepted a little later (peak under twice the threshold) after half a millisecond of quiet.
    OwnAttackCase { "jumpOutOfQuiet", attack, 0.28f, jumpStart + 25, 0.5f, 0.8f, attack, attack },
    OwnAttackCase { "jumpOutOfSoundAtTheShare", attack, 0.32f, jumpStart + 25, 0.5f, 0.8f, searchOnset, searchOnset },
    OwnAttackCase { "quietShorterThanHalfAMs", attack, 0.28f, jumpStart + 20, 0.5f, 0.8f, searchOnset, searchOnset },
    OwnAttackCase { "peakOverTwiceTheThreshold", attack, 0.28f, jumpStart + 25, 0.5f, 0.45f, searchOnset, searchOnset },
    // Nothing but the newest sample reaches the share.
    OwnAttackCase { "attackOnTheNewestSample", 1, 0.1f, searchOnset, 0.1f, 0.0f, 1, 1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace ownattackshare
