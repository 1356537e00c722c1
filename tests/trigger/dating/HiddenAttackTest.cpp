#include <gtest/gtest.h>
#include "detection/dating/HeldDownAttackDating.h"
#include <string>

// A hit whose attack the suppressor held down reaches the detector at the reopen. The walk back
// through the high-passed input moves its onset to where its held-down region rose out of quieter
// sound within the reach; a region the suppressor did not hold, one that runs on into sound as
// bright as the hit, or one that the reach ends inside the ringing of a hat keeps the onset.
namespace hiddenattack
{
namespace
{
constexpr int window1Ms = 48;          // 48 kHz; the walk's quiet run is a millisecond
constexpr int quietRun = window1Ms;
constexpr int reach = 432;             // 9 ms
constexpr int onset = 60;              // the reopen, where the hit reached the detector
constexpr int regionEnd = 200;         // the oldest sample of the hit's held-down region
constexpr float quiet = 0.01f;
constexpr float open = 1.0f, heldDown = 0.1f;

// One stretch of sound ahead of the hit's region, by back offset: [from, to], its broadband and
// high-passed levels (of the hit's own peak, 1).
struct Stretch
{
    int from = 0, to = -1;
    float input = quiet, high = quiet;
};

struct HiddenAttackCase
{
    const char* name;
    int onset;                     // where the search placed the hit
    float newestHigh;              // the high-passed level of the samples up to that onset
    int regionEnd;                 // the hit's region: broadband and high-passed level 1 from the onset to here
    Stretch first, second;         // what lies ahead of the region (quiet elsewhere, up to the reach)
    float heldGain;                // the suppressor's gain ahead of the onset
    bool hatRinging;               // short bright bursts every 1.25 ms beyond the stretches
    int expected;
};

void PrintTo (const HiddenAttackCase& c, std::ostream* os) { *os << c.name; }

bool inStretch (const Stretch& s, int back) { return back >= s.from && back <= s.to; }

// A hat's ringing: every 60 samples 10 samples bright but weak, never quiet for two quiet runs.
bool inHatBurst (const HiddenAttackCase& c, int back)
{
    const auto beyond = std::max (c.regionEnd, std::max (c.first.to, c.second.to));
    return c.hatRinging && back > beyond + quietRun + 12 && (back - beyond) % 60 < 10;
}

float inputPeak (const HiddenAttackCase& c, int back)
{
    if (back <= c.regionEnd)
        return 1.0f;

    if (inStretch (c.first, back))
        return c.first.input;

    if (inStretch (c.second, back))
        return c.second.input;

    return inHatBurst (c, back) ? 0.1f : quiet;
}

float highPeak (const HiddenAttackCase& c, int back)
{
    if (back <= c.onset)
        return c.newestHigh;

    if (back <= c.regionEnd)
        return 1.0f;

    if (inStretch (c.first, back))
        return c.first.high;

    if (inStretch (c.second, back))
        return c.second.high;

    return inHatBurst (c, back) ? 0.9f : quiet;
}

float gain (const HiddenAttackCase& c, int back) { return back <= c.onset ? open : c.heldGain; }

class HiddenAttack : public ::testing::TestWithParam<HiddenAttackCase> {};

TEST_P (HiddenAttack, OnsetMovesBackToWhereTheHeldDownAttackBegan)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto gainAt = [&c] (int back) { return gain (c, back); };

    EXPECT_EQ (onsetsearch::datedToHiddenAttack (c.onset, c.onset + reach, quietRun, highPeakAt, inputPeakAt, gainAt), c.expected)
        << c.name;
}

constexpr Stretch none {};

// The walk itself (heldDownWalk): out of quiet or a tail under 0.6 of the hit's highs, only where
// the suppressor held the attack at least 6 dB down, and only within the reach.
INSTANTIATE_TEST_SUITE_P (HeldDownWalk, HiddenAttack, ::testing::Values (
    HiddenAttackCase { "attackOutOfQuiet", onset, 1.0f, regionEnd, none, none, heldDown, false, regionEnd },
    HiddenAttackCase { "attackOutOfATailAtHalfItsHighs", onset, 1.0f, regionEnd, { regionEnd + 1, onset + reach, 0.5f, 0.5f }, none, heldDown, false, regionEnd },
    HiddenAttackCase { "tailAsBrightAsTheHit", onset, 1.0f, regionEnd, { regionEnd + 1, onset + reach, 0.7f, 0.7f }, none, heldDown, false, onset },
    HiddenAttackCase { "attackHeldEightDbDown", onset, 1.0f, regionEnd, none, none, 0.4f, false, regionEnd },
    HiddenAttackCase { "attackHeldThreeDbDown", onset, 1.0f, regionEnd, none, none, 0.7f, false, onset },
    HiddenAttackCase { "attackNotHeldDown", onset, 1.0f, regionEnd, none, none, open, false, onset },
    HiddenAttackCase { "regionBeyondTheReach", onset, 1.0f, onset + reach + 10, none, none, heldDown, false, onset }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hit placed at the reopen on a few samples of its wave that caught a zero crossing
// (regionOverRecentPeak): the region is measured against the newest quiet run's peak too, and the
// older of the two region starts is the attack.
INSTANTIATE_TEST_SUITE_P (RegionOverRecentPeak, HiddenAttack, ::testing::Values (
    HiddenAttackCase { "placedOnAZeroCrossing", 4, 0.1f, regionEnd, { regionEnd + 1, 4 + reach, 0.35f, 0.3f }, none, heldDown, false, regionEnd },
    HiddenAttackCase { "placedOnAZeroCrossingInABrightTail", 4, 0.1f, regionEnd, { regionEnd + 1, 4 + reach, 0.7f, 0.7f }, none, heldDown, false, 4 },
    HiddenAttackCase { "placedOnACrestKeepsTheOlderStart", 4, 0.9f, regionEnd, { regionEnd + 1, 260, 0.5f, 0.57f }, none, heldDown, false, 260 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A first stroke, a dip of a millisecond and a half under the walk's level, then the body
// (acrossDipInAttack): the walk goes on past the dip when the stroke carries 0.4 of the hit's input
// level; a bright but weak hat ahead of the hit, or a dip over two quiet runs, ends it at the dip.
INSTANTIATE_TEST_SUITE_P (AcrossDipInAttack, HiddenAttack, ::testing::Values (
    HiddenAttackCase { "strokeAtHalfTheInputAcrossTheDip", onset, 1.0f, regionEnd, { 201, 270, 0.4f, 0.1f }, { 271, 330, 0.5f, 0.8f }, heldDown, false, 330 },
    HiddenAttackCase { "weakHatAcrossTheDip", onset, 1.0f, regionEnd, { 201, 270, 0.4f, 0.1f }, { 271, 330, 0.25f, 0.8f }, heldDown, false, regionEnd },
    HiddenAttackCase { "dipOverTwoQuietRuns", onset, 1.0f, regionEnd, { 201, 300, 0.4f, 0.1f }, { 301, 340, 0.5f, 0.8f }, heldDown, false, regionEnd }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A walk that the reach ends inside a hat's ringing (busyRegionNeedsAttack) stops at its first quiet
// run, and takes that region start only when its first millisecond shows the hit's attack: a
// quarter of the hit's input level or nine tenths of its highs. Bright but weak, it is the hat.
INSTANTIATE_TEST_SUITE_P (BusyRegionNeedsAttack, HiddenAttack, ::testing::Values (
    HiddenAttackCase { "hatRingingAheadOfTheHit", onset, 1.0f, onset, { onset + 1, regionEnd, 0.15f, 0.7f }, none, heldDown, true, onset },
    HiddenAttackCase { "attackAtTwoFifthsOfTheInput", onset, 1.0f, onset, { onset + 1, regionEnd, 0.4f, 0.7f }, none, heldDown, true, regionEnd },
    HiddenAttackCase { "attackAsBrightAsTheHit", onset, 1.0f, onset, { onset + 1, regionEnd, 0.15f, 0.95f }, none, heldDown, true, regionEnd }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace hiddenattack
