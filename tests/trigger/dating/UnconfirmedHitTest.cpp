#include <gtest/gtest.h>
#include "detection/dating/UnconfirmedHitDating.h"
#include <algorithm>
#include <cmath>
#include <string>

// A hit the search did not confirm keeps the front tracker's onset, which a kick can leave late:
//  - on the louder half-cycle of a body that builds up, a half-cycle after its first;
//  - on the body, past a first lobe and its dip that carried the strongest novelty;
//  - on the accepting millisecond of a body that swelled over the look-ahead, out of quiet.
// The onset moves to the first half-cycle, the lobe or the swell's start; a lobe too weak, a dip
// too shallow, a swell too short or one that began within the retrigger time of the previous hit
// keep it, and so does a tracker onset past the accepting millisecond for a swell.
namespace unconfirmedhit
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr float quiet = 0.01f;
constexpr float pi = 3.14159265f;

// Dates the tracker's onset on a case's input (its inputPeak, found by the case's namespace) with
// highs at this share of it throughout: a kick's dark body.
template <typename Case>
onsetsearch::DatedOnset dated (int back, int pastRetrigger, const Case& c, float highShare)
{
    const auto inputPeakAt = [&c] (int b) { return inputPeak (c, b); };
    const auto highPeakAt = [&] (int b) { return highShare * inputPeak (c, b); };
    return onsetsearch::firstLobeOfUnconfirmedHit (back, earliestBack, window1Ms, [pastRetrigger] { return pastRetrigger; }, inputPeakAt,
                                                   highPeakAt);
}

// ---- A body that builds up: the tracker's onset on its second, louder half-cycle.
namespace building
{
constexpr int halfCycle = 96;       // 2 ms, a tuned kick's
constexpr int gap = 16;             // a zero crossing between the half-cycles

struct BuildingCase
{
    const char* name;
    float firstLevel;           // the body's first half-cycle, of its peak
    float aheadLevel;           // the weaker half-cycle ahead of that
    bool movesToFirst;
};

void PrintTo (const BuildingCase& c, std::ostream* os) { *os << c.name; }

constexpr int louderStart = halfCycle + gap + 1;
constexpr int firstStart = louderStart + halfCycle + gap;
constexpr int aheadStart = firstStart + halfCycle + gap;

float rectifiedHalfCycle (int back, int start, float level)
{
    const auto phase = back - start;
    return phase >= 0 && phase < halfCycle ? level * std::sin (pi * (float) (phase + 1) / (float) (halfCycle + 1)) : 0.0f;
}

// Half-cycles by back offset, newest first: the body at full level, the louder one at half of it,
// the first, the weaker one ahead of it, then quiet.
float inputPeak (const BuildingCase& c, int back)
{
    return std::max (quiet, rectifiedHalfCycle (back, 1, 1.0f) + rectifiedHalfCycle (back, louderStart, 0.5f)
                                + rectifiedHalfCycle (back, firstStart, c.firstLevel) + rectifiedHalfCycle (back, aheadStart, c.aheadLevel));
}

// The tracker's onset: where the louder half-cycle reaches 0.3 of the body.
int trackerOnset (const BuildingCase& c)
{
    for (int b = firstStart - 1; b >= 1; --b)
        if (inputPeak (c, b) >= 0.3f)
            return b;

    return 1;
}

class UnconfirmedBuildingBody : public ::testing::TestWithParam<BuildingCase> {};

TEST_P (UnconfirmedBuildingBody, OnsetMovesToTheBodysFirstHalfCycle)
{
    const auto& c = GetParam();
    const auto back = trackerOnset (c);
    const auto result = dated (back, earliestBack, c, 0.2f);

    if (c.movesToFirst)
    {
        const auto firstOldest = firstStart + halfCycle - 1;
        EXPECT_GE (result.back, firstOldest - halfCycle / 4) << c.name;
        EXPECT_LE (result.back, firstOldest + gap) << c.name;
        EXPECT_EQ (result.rule, DatingRule::unconfirmedFirstLobe) << c.name;
    }
    else
    {
        EXPECT_EQ (result.back, back) << c.name;
        EXPECT_EQ (result.rule, DatingRule::trackerOnset) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Unconfirmed, UnconfirmedBuildingBody, ::testing::Values (
    BuildingCase { "firstHalfCycleOutOfAWeakerOne", 0.2f, 0.12f, true },
    BuildingCase { "firstHalfCycleTooWeak", 0.11f, 0.066f, false },
    BuildingCase { "tailAsLoudAheadOfIt", 0.2f, 0.25f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace building

// ---- A first lobe, a dip, then the body the tracker started on.
namespace lobe
{
constexpr int bodyLength = 60;      // of the body, newest first, up to the tracker's onset
constexpr int dipEnd = bodyLength + 48;
constexpr int lobeEnd = dipEnd + 120;   // the lobe's oldest sample: its start

struct LobeCase
{
    const char* name;
    float dipLevel;         // of the body's peak
    float lobeLevel;
    bool movesToLobe;
};

void PrintTo (const LobeCase& c, std::ostream* os) { *os << c.name; }

// Read by back offset: a little sound far ahead, a third of a millisecond's quiet, lobe, dip, body.
float inputPeak (const LobeCase& c, int back)
{

    if (back <= bodyLength)
        return 1.0f;

    if (back <= dipEnd)
        return c.dipLevel;

    return back <= lobeEnd ? c.lobeLevel : 0.02f;
}

class UnconfirmedFirstLobe : public ::testing::TestWithParam<LobeCase> {};

TEST_P (UnconfirmedFirstLobe, OnsetMovesFromTheBodyToTheLobeAheadOfItsDip)
{
    const auto& c = GetParam();
    const auto result = dated (bodyLength, earliestBack, c, 0.25f);

    EXPECT_EQ (result.back, c.movesToLobe ? lobeEnd : bodyLength) << c.name;
    EXPECT_EQ (result.rule, c.movesToLobe ? DatingRule::unconfirmedFirstLobe : DatingRule::trackerOnset) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Unconfirmed, UnconfirmedFirstLobe, ::testing::Values (
    LobeCase { "lobeBeyondADeepDip", 0.05f, 0.5f, true },
    LobeCase { "dipOverHalfTheLobe", 0.27f, 0.5f, false },
    LobeCase { "lobeUnderTheShare", 0.05f, 0.25f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace lobe

// ---- A body that swelled over the look-ahead, out of quiet, up to the accepting millisecond.
namespace swell
{
constexpr float swellLevel = 0.8f;  // of the body at the accepting millisecond

struct SwellCase
{
    const char* name;
    int trackerBack;        // the tracker's onset
    int swellMs;            // the swell's length ahead of the accepting millisecond
    int pastRetrigger;      // how far back the walk may reach
    bool movesToSwellStart;
};

void PrintTo (const SwellCase& c, std::ostream* os) { *os << c.name; }

int swellStartOf (const SwellCase& c) { return window1Ms + c.swellMs * window1Ms; }

// Read by back offset: quiet, the swell rising out of it over its first millisecond and holding at
// 0.8, then the accepting millisecond at 1.
float inputPeak (const SwellCase& c, int back)
{
    const auto start = swellStartOf (c);

    if (back <= window1Ms)
        return 1.0f;

    if (back > start)
        return quiet;

    return back > start - window1Ms ? std::max (quiet, swellLevel * (float) (start - back) / (float) window1Ms) : swellLevel;
}

// Where the swell reaches a tenth of the body, the attack a hit's start is measured at.
int attackOf (const SwellCase& c)
{
    for (int b = swellStartOf (c); b >= 1; --b)
        if (inputPeak (c, b) >= 0.1f)
            return b;

    return 1;
}

class UnconfirmedSwellStart : public ::testing::TestWithParam<SwellCase> {};

TEST_P (UnconfirmedSwellStart, OnsetMovesToWhereTheSwellRoseOutOfQuiet)
{
    const auto& c = GetParam();
    const auto result = dated (c.trackerBack, c.pastRetrigger, c, 0.2f);

    EXPECT_EQ (result.back, c.movesToSwellStart ? attackOf (c) : c.trackerBack) << c.name;
    EXPECT_EQ (result.rule, c.movesToSwellStart ? DatingRule::unconfirmedSwellStart : DatingRule::trackerOnset) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Unconfirmed, UnconfirmedSwellStart, ::testing::Values (
    SwellCase { "swellOverSixMs", 20, 6, earliestBack, true },
    SwellCase { "swellOverFourMs", 20, 4, earliestBack, true },
    SwellCase { "swellOverThreeMs", 20, 3, earliestBack, false },
    SwellCase { "swellWithinTheRetriggerTime", 20, 6, 300, false },
    SwellCase { "trackerPastTheAcceptingMs", 60, 6, earliestBack, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace swell
} // namespace
} // namespace unconfirmedhit
