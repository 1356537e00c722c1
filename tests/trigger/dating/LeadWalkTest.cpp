#include <gtest/gtest.h>
#include "FlatPieceTrack.h"
#include "detection/dating/DarkLeadDating.h"
#include <string>
#include <vector>

// The lead walk steps back from a kick's share point over the dark half-cycles its lead swings
// ahead of the body. A hat's or the bleed's ripple, a lead dying into its body, a loud hat or a
// lead too long for the walk's span leave marks that must not end the walk a half-cycle short or
// refuse it; a snare's noise, a previous sound's tail and a crack are what those limits keep out.
// Each case lays out the input as flat pieces in time order, the body last; the walk either dates
// the hit to the oldest sample of one lead half-cycle or leaves it at the share point.
namespace leadwalk
{
namespace
{
constexpr int window1Ms = 48;   // 48 kHz
constexpr int atTheSharePoint = -1;

using flatpieces::Piece;
using flatpieces::Track;
using flatpieces::operator+;

Piece quiet (int length) { return { length, 0.002f }; }
Piece crossing (int length) { return { length, 0.01f }; }   // below the walk's crossing level
Piece halfCycle (int length, float level, float highShare = 0.2f) { return { length, level, highShare }; }
Piece body (float highShare = 0.2f) { return { 80, 1.0f, highShare }; }

// Short swings of a hat ringing ahead of the lead, each after a stretch below the crossing level.
std::vector<Piece> ringing (int swings, int below, int swing, float level, float highShare = 0.2f)
{
    std::vector<Piece> pieces { quiet (200) };

    for (int i = 0; i < swings; ++i)
    {
        pieces.push_back (crossing (below));
        pieces.push_back (halfCycle (swing, level, highShare));
    }

    return pieces;
}

struct WalkCase
{
    const char* name;
    std::vector<Piece> pieces;   // oldest first, the body last
    int datedPiece;              // the half-cycle whose oldest sample dates the hit, or atTheSharePoint
};

void PrintTo (const WalkCase& c, std::ostream* os) { *os << c.name; }

class LeadWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P (LeadWalk, DatesTheHitToItsLeadOrLeavesItAtTheSharePoint)
{
    const auto& c = GetParam();
    const Track track (c.pieces);
    const auto atShare = track.oldestBackOf.back();
    const auto expected = c.datedPiece == atTheSharePoint ? atShare : track.oldestBackOf[(size_t) c.datedPiece];
    const auto inputPeakAt = [&track] (int back) { return track.inputAt (back); };
    const auto highPeakAt = [&track] (int back) { return track.highAt (back); };

    EXPECT_EQ (onsetsearch::datedToLeadCycles (atShare, track.earliestBack(), window1Ms, inputPeakAt, highPeakAt), expected) << c.name;
}

// A one- to three-sample dip cuts a short stretch off the near edge of a lead half-cycle.
std::vector<Piece> rippledLead (int edge, int dip)
{
    return { quiet (200), halfCycle (30, 0.3f), crossing (8), halfCycle (20, 0.3f), crossing (dip), halfCycle (edge, 0.3f),
             crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (RippleInsideAHalfCycle, LeadWalk, ::testing::Values (
    WalkCase { "dipOf3SamplesAfterA5SampleEdge", rippledLead (5, 3), 1 },
    WalkCase { "dipOf4SamplesEndsTheHalfCycle", rippledLead (5, 4), atTheSharePoint },
    WalkCase { "oneSampleSwingIsNoEdge", rippledLead (1, 2), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// One weak swing inside the crossing between the walk's first and second half-cycles.
std::vector<Piece> swingInCrossing (int before, float swing, int after, float beyond)
{
    return { quiet (200), halfCycle (30, beyond), crossing (before), halfCycle (4, swing), crossing (after),
             halfCycle (25, 0.3f), crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (HatSwingInACrossing, LeadWalk, ::testing::Values (
    WalkCase { "weakSwingInsideTheCrossing", swingInCrossing (5, 0.1f, 5, 0.3f), 1 },
    WalkCase { "halfCycleBeyondGrowingSmoothly", swingInCrossing (5, 0.1f, 5, 0.39f), 1 },
    WalkCase { "swingAtTheLeadsShare", swingInCrossing (5, 0.16f, 5, 0.3f), atTheSharePoint },
    WalkCase { "louderHalfCycleBeyondTheSwing", swingInCrossing (5, 0.1f, 5, 0.42f), atTheSharePoint },
    WalkCase { "crossingLongerThanAZeroCrossing", swingInCrossing (18, 0.1f, 18, 0.3f), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Several weak swings inside that crossing, ahead of a half-cycle this long.
std::vector<Piece> swingsInCrossing (int swings, int swing, int beyondLength)
{
    std::vector<Piece> pieces { quiet (200), halfCycle (beyondLength, 0.3f), crossing (4) };

    for (int i = 0; i < swings; ++i)
    {
        pieces.push_back (halfCycle (swing, 0.1f));
        pieces.push_back (crossing (4));
    }

    return pieces + std::vector<Piece> { halfCycle (25, 0.3f), crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (SeveralHatSwingsInACrossing, LeadWalk, ::testing::Values (
    WalkCase { "threeSwingsThenAHalfCycle", swingsInCrossing (3, 2, 30), 1 },
    WalkCase { "fiveSwingsThenAHalfCycle", swingsInCrossing (5, 1, 30), 1 },
    WalkCase { "sixSwings", swingsInCrossing (6, 1, 30), atTheSharePoint },
    WalkCase { "shortHalfCycleAfterSwings", swingsInCrossing (3, 2, 25), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A swing in the crossing between the body and the walk's first half-cycle, this far from the body.
std::vector<Piece> rippleAtBodyEdge (int swing, int afterBody)
{
    return { quiet (200), halfCycle (30, 0.3f), crossing (8), halfCycle (25, 0.3f), crossing (8), halfCycle (swing, 0.1f),
             crossing (afterBody), body() };
}

INSTANTIATE_TEST_SUITE_P (RippleAtTheBodysEdge, LeadWalk, ::testing::Values (
    WalkCase { "twoSamplesSixFromTheBody", rippleAtBodyEdge (2, 6), 1 },
    WalkCase { "threeSamplesLong", rippleAtBodyEdge (3, 3), atTheSharePoint },
    WalkCase { "sevenSamplesFromTheBody", rippleAtBodyEdge (2, 7), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The walk's first half-cycle at this level, the one beyond it at that.
std::vector<Piece> weakeningLead (float beyond, float last)
{
    return { quiet (200), halfCycle (30, beyond), crossing (8), halfCycle (25, last), crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (LeadWeakeningIntoTheBody, LeadWalk, ::testing::Values (
    WalkCase { "lastAt0p12AfterOneAt0p2", weakeningLead (0.2f, 0.12f), 1 },
    WalkCase { "lastUnderATenth", weakeningLead (0.2f, 0.09f), atTheSharePoint },
    WalkCase { "evenRippleOfATail", weakeningLead (0.155f, 0.14f), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A hat rings ahead of a two half-cycle lead and over it; the walk ends on one of its swings.
std::vector<Piece> leadUnderHat (int firstLength, int stopSwing, float leadHighShare, float hatHighShare)
{
    return ringing (6, 5, stopSwing, 0.2f, hatHighShare)
           + std::vector<Piece> { crossing (5), halfCycle (firstLength, 0.25f, leadHighShare), crossing (8),
                                  halfCycle (20, 0.25f, leadHighShare), crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (LeadUnderALoudHat, LeadWalk, ::testing::Values (
    WalkCase { "kickLeadUnderARingingHat", leadUnderHat (30, 8, 0.6f, 0.5f), 14 },
    WalkCase { "firstHalfCycleTooLongForAKickLead", leadUnderHat (55, 8, 0.6f, 0.5f), atTheSharePoint },
    WalkCase { "walkEndedOnALongSwing", leadUnderHat (30, 16, 0.6f, 0.5f), atTheSharePoint },
    WalkCase { "crackBrighterThanTheHat", leadUnderHat (30, 8, 0.7f, 0.2f), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Four half-cycles within the walk's span and, when the lead goes on, a fifth past it.
std::vector<Piece> longLead (bool goesOn, float bodyHighShare)
{
    return { quiet (200), goesOn ? halfCycle (40, 0.16f) : quiet (40), crossing (8), halfCycle (25, 0.3f), crossing (8),
             halfCycle (25, 0.3f), crossing (8), halfCycle (25, 0.35f), crossing (8), halfCycle (25, 0.35f), crossing (8),
             body (bodyHighShare) };
}

INSTANTIATE_TEST_SUITE_P (LeadStillSwingingAtTheSpansEnd, LeadWalk, ::testing::Values (
    WalkCase { "brightSharePointOfALongLead", longLead (true, 0.6f), 3 },
    WalkCase { "sharePointBrighterThanALongLeadMakesIt", longLead (true, 0.7f), atTheSharePoint },
    WalkCase { "brightSharePointOfAShortLead", longLead (false, 0.6f), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A two half-cycle lead of a kick's shape, dark, with a hat ringing ahead of it (or quiet).
std::vector<Piece> plainLeadUnderHat (float hatLevel, float hatHighShare, float bodyHighShare)
{
    return ringing (6, 5, 8, hatLevel, hatHighShare)
           + std::vector<Piece> { crossing (5), halfCycle (30, 0.25f, 0.4f), crossing (8), halfCycle (20, 0.25f, 0.4f), crossing (8),
                                  body (bodyHighShare) };
}

INSTANTIATE_TEST_SUITE_P (HatBrightensTheSharePoint, LeadWalk, ::testing::Values (
    WalkCase { "hatOverAPlainLead", plainLeadUnderHat (0.12f, 0.9f, 0.6f), 14 },
    WalkCase { "brightSharePointWithoutAHat", plainLeadUnderHat (0.002f, 0.2f, 0.6f), atTheSharePoint },
    WalkCase { "sharePointBrighterThanAHatMakesIt", plainLeadUnderHat (0.12f, 0.9f, 0.7f), atTheSharePoint },
    WalkCase { "hatAsLoudAsMostOfTheLead", plainLeadUnderHat (0.2f, 0.54f, 0.6f), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Lead half-cycles rising out of sound that swings at this level ahead of them.
std::vector<Piece> leadOutOfSound (float soundLevel, int firstLength, bool third)
{
    auto pieces = ringing (6, 10, 8, soundLevel) + std::vector<Piece> { crossing (10), halfCycle (firstLength, 0.25f), crossing (8) };

    if (third)
        pieces = pieces + std::vector<Piece> { halfCycle (25, 0.25f), crossing (8) };

    return pieces + std::vector<Piece> { halfCycle (25, 0.25f), crossing (8), body() };
}

INSTANTIATE_TEST_SUITE_P (SoundAheadOfAKickLead, LeadWalk, ::testing::Values (
    WalkCase { "kickLeadOutOfSoundAt0p64OfIt", leadOutOfSound (0.16f, 30, false), 14 },
    WalkCase { "soundAt0p72OfTheLead", leadOutOfSound (0.18f, 30, false), atTheSharePoint },
    WalkCase { "firstHalfCycleFarLongerThanTheNext", leadOutOfSound (0.16f, 70, false), atTheSharePoint },
    WalkCase { "threeHalfCyclesOutOfTheSound", leadOutOfSound (0.16f, 30, true), atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The dark-lead step may leave the onset a few samples ahead of the share point on the body's own
// rising edge; the walk must still start there, and only there.
struct ShareHalfCycleCase
{
    const char* name;
    std::vector<Piece> pieces;   // oldest first: the edge ahead of the body, the body last
    int onsetAhead;              // samples ahead of the share point
    bool onShareHalfCycle;
};

void PrintTo (const ShareHalfCycleCase& c, std::ostream* os) { *os << c.name; }

class ShareHalfCycle : public ::testing::TestWithParam<ShareHalfCycleCase> {};

TEST_P (ShareHalfCycle, OnsetOnTheSharePointsOwnHalfCycleIsWalkedFrom)
{
    const auto& c = GetParam();
    const Track track (c.pieces);
    const auto atShare = track.oldestBackOf.back();
    const auto inputPeakAt = [&track] (int back) { return track.inputAt (back); };

    EXPECT_EQ (onsetsearch::onShareHalfCycle (atShare + c.onsetAhead, atShare, inputPeakAt), c.onShareHalfCycle) << c.name;
}

INSTANTIATE_TEST_SUITE_P (WalkFromTheSharePointsHalfCycle, ShareHalfCycle, ::testing::Values (
    ShareHalfCycleCase { "onsetOnTheRisingEdge", { quiet (100), halfCycle (20, 0.2f), body() }, 12, true },
    ShareHalfCycleCase { "edgeJustOverTheCrossingLevel", { quiet (100), halfCycle (20, 0.08f), body() }, 12, true },
    ShareHalfCycleCase { "onsetAtTheSharePoint", { quiet (100), halfCycle (20, 0.2f), body() }, 0, false },
    ShareHalfCycleCase { "onsetAheadOfTheEdge", { quiet (100), halfCycle (20, 0.2f), body() }, 24, false },
    ShareHalfCycleCase { "crossingBetweenOnsetAndSharePoint",
                         { quiet (100), halfCycle (10, 0.2f), crossing (2), halfCycle (8, 0.2f), body() }, 14, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace leadwalk
