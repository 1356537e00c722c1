#include <gtest/gtest.h>
#include "FlatPieceTrack.h"
#include "detection/dating/KickAttackDating.h"
#include <string>
#include <vector>

// A soft kick accepted deep in its building body has its share point on a later half-cycle; its
// attack is the weak first half-cycle one zero crossing ahead, where the input first reaches a
// smaller share of the peak. Played into another hit's tail, the same kick's first half-cycle can
// be split by a notch, and the tracker starts on the louder lobe behind it; the walk then crosses
// the wider notch to the first lobe when that lobe is a half-cycle's own and quiet lies ahead of it.
namespace deepbody
{
namespace
{
constexpr int window1Ms = 48;   // 48 kHz
constexpr int atTheSharePoint = -1;
constexpr int firstHalfCycle = 2;   // the piece after what lies ahead and the crossing to it
constexpr int quarterMsHalf = 6;   // the walk reads the input's peak over a quarter millisecond

using flatpieces::Piece;
using flatpieces::Track;

Piece crossing (int length) { return { length, 0.01f }; }
Piece halfCycle (int length, float level, float highShare = 0.2f) { return { length, level, highShare }; }

struct BelowBodyCase
{
    const char* name;
    std::vector<Piece> pieces;   // oldest first; the share point's half-cycle, a crossing, the body
    int searchOnsetAhead;        // samples ahead of the share point
    int datedPiece;              // the half-cycle whose oldest sample dates the hit, or atTheSharePoint
};

void PrintTo (const BelowBodyCase& c, std::ostream* os) { *os << c.name; }

class BelowDeepBody : public ::testing::TestWithParam<BelowBodyCase> {};

TEST_P (BelowDeepBody, OnsetMovesToTheFirstHalfCycleOrStaysAtTheSharePoint)
{
    const auto& c = GetParam();
    const Track track (c.pieces);
    const auto atShare = track.oldestBackOf[track.oldestBackOf.size() - 3];
    const auto expected = c.datedPiece == atTheSharePoint ? atShare : track.oldestBackOf[(size_t) c.datedPiece] + quarterMsHalf;
    const auto inputPeakAt = [&track] (int back) { return track.inputAt (back); };
    const auto highPeakAt = [&track] (int back) { return track.highAt (back); };

    EXPECT_EQ (onsetsearch::datedBelowDeepBody (atShare + c.searchOnsetAhead, atShare, track.earliestBack(), window1Ms, inputPeakAt,
                                                highPeakAt),
               expected)
        << c.name;
}

// The share point's half-cycle (96 samples at 0.4), and the body's louder half-cycle this long.
std::vector<Piece> sharePointAndBody (float shareHighShare, float bodyLevel, int bodyLength)
{
    return { halfCycle (96, 0.4f, shareHighShare), crossing (16), halfCycle (bodyLength, bodyLevel) };
}

// What lies ahead of the first half-cycle: quiet, or a sound beyond a stretch below the share.
struct Ahead
{
    float level;
    int gap;
};

constexpr Ahead quietAhead { 0.002f, 20 };
Ahead soundAhead (int gap) { return { 0.2f, gap }; }

// A weak first half-cycle one crossing ahead of the share point's.
std::vector<Piece> deepBody (float firstLevel, Ahead ahead = quietAhead, float shareHighShare = 0.2f, float bodyLevel = 1.0f,
                             int bodyLength = 224)
{
    using flatpieces::operator+;
    return std::vector<Piece> { halfCycle (300, ahead.level), crossing (ahead.gap), halfCycle (72, firstLevel), crossing (16) }
           + sharePointAndBody (shareHighShare, bodyLevel, bodyLength);
}

INSTANTIATE_TEST_SUITE_P (SoftHitDeepInItsBody, BelowDeepBody, ::testing::Values (
    BelowBodyCase { "firstHalfCycleAt0p13AheadOfASharePoint7MsIn", deepBody (0.13f), 128, firstHalfCycle },
    BelowBodyCase { "soundAMillisecondAheadOfTheFirstHalfCycle", deepBody (0.13f, soundAhead (60)), 190, firstHalfCycle },
    BelowBodyCase { "firstHalfCycleUnderTheSmallerShare", deepBody (0.11f), 128, atTheSharePoint },
    BelowBodyCase { "searchOnsetUnderAMillisecondAheadOfTheSharePoint", deepBody (0.13f), 47, atTheSharePoint },
    BelowBodyCase { "sharePointUnder7MsIntoTheBody", deepBody (0.13f, quietAhead, 0.2f, 1.0f, 223), 128, atTheSharePoint },
    BelowBodyCase { "noLouderHalfCycleAfterTheSharePoint", deepBody (0.13f, quietAhead, 0.2f, 0.55f), 128, atTheSharePoint },
    BelowBodyCase { "brightSharePoint", deepBody (0.13f, quietAhead, 0.4f), 128, atTheSharePoint },
    BelowBodyCase { "soundJustAheadOfTheFirstHalfCycle", deepBody (0.13f, soundAhead (20)), 128, atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The first lobe, a notch, and the share point's louder lobe early in the body; the search's onset
// at the share point.
std::vector<Piece> splitFirstHalfCycle (int lobeLength, float lobeLevel, int notch, Ahead ahead = quietAhead)
{
    using flatpieces::operator+;
    return std::vector<Piece> { halfCycle (400, ahead.level), crossing (ahead.gap), halfCycle (lobeLength, lobeLevel), crossing (notch) }
           + sharePointAndBody (0.2f, 1.0f, 150);
}

INSTANTIATE_TEST_SUITE_P (FirstHalfCycleSplitByANotch, BelowDeepBody, ::testing::Values (
    BelowBodyCase { "lobeAt0p5OfTheSharePointsBeyondAMillisecondNotch", splitFirstHalfCycle (110, 0.2f, 48), 0, firstHalfCycle },
    BelowBodyCase { "lobeTooShortForAHalfCycle", splitFirstHalfCycle (90, 0.2f, 48), 0, atTheSharePoint },
    BelowBodyCase { "lobeTooWeak", splitFirstHalfCycle (110, 0.16f, 48), 0, atTheSharePoint },
    BelowBodyCase { "notchTooWide", splitFirstHalfCycle (110, 0.2f, 80), 0, atTheSharePoint },
    BelowBodyCase { "soundAMillisecondAheadOfTheLobe", splitFirstHalfCycle (110, 0.2f, 48, soundAhead (60)), 0, atTheSharePoint }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace deepbody
