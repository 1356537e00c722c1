#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <string>

// A kick whose head moves ahead of the beater opens with a first lobe, a dip, then the body some
// ms later. With the search's onset on the body, the hit's attack is where that lobe begins: a
// dip too shallow, a lobe under the share of the peak, loud sound just ahead of it, a lobe
// brighter than a beater's or a body as bright as a snare's keep the share point. A dip that holds
// the beater's click (brighter than its own level) may be shallower, up to three quarters of the lobe.
// A hit accepted after its body's first crest has passed needs its lobe at only a fifth of that crest.
// A lobe out of a long quiet may carry the highs of a hat bleeding over it, and a hit accepted on
// its body's first samples may read that steep edge a little brighter than a kick's body.
namespace firstlobe
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int crestEnd = 21;        // a passed crest's newest sample
constexpr int shortQuiet = 16;      // a third of a millisecond
constexpr int longQuiet = 96;       // 2 ms

// What of the body lies between the share point and the accepting sample.
enum class Body
{
    rising,         // 40 samples of it, its peak still to come
    passedCrest,    // 40 samples, the newest 20 fallen well below the crest
    edgeOnly        // its first 12 samples
};

struct FirstLobeCase
{
    const char* name;
    float dipLevel;         // of the body's peak
    float dipHighShare;
    float lobeLevel;
    float aheadLevel;       // the sound ahead of the lobe, past a quiet
    int quietAhead;         // samples of that quiet
    float lobeHighShare;
    float bodyHighShare;
    Body body;
    bool movesToLobe;
};

// The share point, where the search's onset lies too; the dip and the lobe ahead of it.
int atShareOf (const FirstLobeCase& c) { return c.body == Body::edgeOnly ? 12 : 40; }
int dipEndOf (const FirstLobeCase& c) { return atShareOf (c) + 48; }
int lobeEndOf (const FirstLobeCase& c) { return dipEndOf (c) + 120; }   // the lobe's oldest sample: its start

void PrintTo (const FirstLobeCase& c, std::ostream* os) { *os << c.name; }

// Read by back offset (larger offsets are older): sound ahead, quiet, lobe, dip, body.
float inputPeak (const FirstLobeCase& c, int back)
{
    if (back <= atShareOf (c))
        return c.body == Body::passedCrest && back < crestEnd ? 0.1f : 1.0f;

    if (back <= dipEndOf (c))
        return c.dipLevel;

    if (back <= lobeEndOf (c))
        return c.lobeLevel;

    return back <= lobeEndOf (c) + c.quietAhead ? 0.02f : c.aheadLevel;
}

float highPeak (const FirstLobeCase& c, int back)
{
    const auto share = back <= atShareOf (c)    ? c.bodyHighShare
                       : back <= dipEndOf (c)  ? c.dipHighShare
                       : back <= lobeEndOf (c) ? c.lobeHighShare
                                               : 0.2f;
    return share * inputPeak (c, back);
}

class FirstLobe : public ::testing::TestWithParam<FirstLobeCase> {};

TEST_P (FirstLobe, OnsetMovesFromTheBodyToTheLobeAheadOfItsDip)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto atShare = atShareOf (c);
    const auto dated = onsetsearch::datedToFirstLobe (atShare, atShare, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    EXPECT_EQ (dated, c.movesToLobe ? lobeEndOf (c) : atShare) << c.name;
}

INSTANTIATE_TEST_SUITE_P (HeadAheadOfBeater, FirstLobe, ::testing::Values (
    FirstLobeCase { "lobeBeyondADeepDip", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, true },
    FirstLobeCase { "dipJustUnderHalfTheLobe", 0.24f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, true },
    FirstLobeCase { "dipOverHalfTheLobe", 0.27f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "lobeUnderTheShare", 0.05f, 0.2f, 0.25f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "loudSoundJustAhead", 0.05f, 0.2f, 0.5f, 0.3f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "hatBrightLobe", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.6f, 0.15f, Body::rising, false },
    FirstLobeCase { "snareBrightBody", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.4f, Body::rising, false },
    FirstLobeCase { "beaterClickInAShallowDip", 0.35f, 1.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, true },
    FirstLobeCase { "shallowDarkDip", 0.35f, 0.8f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "beaterClickInADipOverThreeQuarters", 0.4f, 1.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "lobeAtAFifthOfAPassedCrest", 0.05f, 0.2f, 0.22f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::passedCrest, true },
    FirstLobeCase { "lobeAtAFifthOfAPeakStillRising", 0.05f, 0.2f, 0.22f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::rising, false },
    FirstLobeCase { "lobeUnderAFifthOfAPassedCrest", 0.05f, 0.2f, 0.18f, 0.02f, shortQuiet, 0.28f, 0.15f, Body::passedCrest, false },
    FirstLobeCase { "hatBleedOnALobeOutOfQuiet", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.45f, 0.15f, Body::rising, true },
    FirstLobeCase { "hatBleedOnALobeAfterASound", 0.05f, 0.2f, 0.5f, 0.3f, longQuiet, 0.45f, 0.15f, Body::rising, false },
    FirstLobeCase { "brightBodyEdge", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.35f, Body::edgeOnly, true },
    FirstLobeCase { "brightBodyPastItsEdge", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.35f, Body::rising, false },
    FirstLobeCase { "snareBrightBodyEdge", 0.05f, 0.2f, 0.5f, 0.02f, shortQuiet, 0.28f, 0.45f, Body::edgeOnly, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace firstlobe
