#include <gtest/gtest.h>
#include "detection/dating/SnareLeadInDating.h"
#include <string>

// Some snares ring up out of a soft lead-in that breaks off in a notch just before the crack. In
// another hit's tail the suppressor holds both down and the hit is dated to the crack; the novelty's
// front score still shows the lead-in, a peak of its own that has faded by the notch. The onset moves
// back to where that front began when the lead-in is the hit's own: loud enough, with the snare's
// highs, under a faded front and ahead of a notch. A crack that reopened the suppressor itself is
// looked at from the notch; a lead-in whose front faded only to half, or that has no notch, is still
// taken when it carries the snare's highs and the hit is a snare. A kick in another kick's dark tail
// and a dark lead-in keep the onset.
namespace snareleadin
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr float heldDown = 0.1f, open = 1.0f;

// By back offset (larger offsets are older), newest first: the hit's body, the crack's first
// millisecond, the notch (a quarter millisecond around it), the lead-in and the tail it rings in.
// The front score rises from the notch towards now (the crack's front), and ahead of the notch
// falls back in time from the lead-in's faded front to its peak and from there to where it began.
struct SnareHit
{
    int notch = 60;
    int onset = 60;
    int openUpTo = 0;               // the suppressor is open from now back to this offset
    bool leadInOpened = false;      // the suppressor is open from the lead-in's front peak on back
    float fade = 0.2f;              // the front score at the notch, of the lead-in front's peak
    int peakLead = 3 * window1Ms;   // from the notch back to the lead-in front's peak
    int riseLength = 3 * window1Ms / 2;    // from where the lead-in began to its front's peak
    float bodyLevel = 1.0f;
    float crackLevel = 1.0f;
    float crackHigh = 0.45f;        // high-passed level of the body and the crack
    float notchLevel = 0.02f;
    float leadInLevel = 0.45f;
    float leadInHigh = 0.15f;
    float tailLevel = 0.3f;
    float tailHigh = 0.05f;

    int frontPeak() const { return notch + peakLead; }
    int leadInStart() const { return frontPeak() + riseLength; }

    float frontScore (int back) const
    {
        if (back < notch)
            return fade + 0.02f * (float) (notch - back);
        if (back <= frontPeak())
            return fade + (1.0f - fade) * (float) (back - notch) / (float) peakLead;
        if (back <= leadInStart())
            return 1.0f - 0.95f * (float) (back - frontPeak()) / (float) riseLength;
        return 0.0f;
    }

    float gain (int back) const { return back <= openUpTo || (leadInOpened && back >= frontPeak()) ? open : heldDown; }

    float inputPeak (int back) const
    {
        if (back < notch - window1Ms)
            return bodyLevel;
        if (back < notch - window1Ms / 4)
            return crackLevel;
        if (back <= notch + window1Ms / 4)
            return notchLevel;
        return back <= leadInStart() ? leadInLevel : tailLevel;
    }

    float highPeak (int back) const
    {
        if (back < notch - window1Ms / 4)
            return crackHigh;
        if (back <= notch + window1Ms / 4)
            return 0.01f;
        return back <= leadInStart() ? leadInHigh : tailHigh;
    }
};

template <typename T>
SnareHit with (SnareHit hit, T SnareHit::*field, T value)
{
    hit.*field = value;
    return hit;
}

template <typename T, typename U>
SnareHit with (SnareHit hit, T SnareHit::*field, T value, U SnareHit::*other, U otherValue)
{
    hit.*other = otherValue;
    return with (hit, field, value);
}

enum class Dated { atOnset, atLeadIn };

struct LeadInCase
{
    const char* name;
    SnareHit hit;
    Dated expected;
};

void PrintTo (const LeadInCase& c, std::ostream* os) { *os << c.name; }

class SnareLeadIn : public ::testing::TestWithParam<LeadInCase> {};

TEST_P (SnareLeadIn, OnsetMovesToTheHitsOwnLeadIn)
{
    const auto& c = GetParam();
    const auto frontScoreAt = [&c] (int back) { return c.hit.frontScore (back); };
    const auto gainAt = [&c] (int back) { return c.hit.gain (back); };
    const auto inputPeakAt = [&c] (int back) { return c.hit.inputPeak (back); };
    const auto highPeakAt = [&c] (int back) { return c.hit.highPeak (back); };
    const auto expected = c.expected == Dated::atLeadIn ? c.hit.leadInStart() : c.hit.onset;

    EXPECT_EQ (onsetsearch::datedToLeadIn (c.hit.onset, earliestBack, window1Ms, frontScoreAt, gainAt, inputPeakAt, highPeakAt), expected)
        << c.name;
}

const auto caseName = [] (const auto& testInfo) { return std::string (testInfo.param.name); };

// Held down in a tail and dated to the crack, in the notch; the lead-in's front has faded to a fifth.
const SnareHit snareInTail;
using S = SnareHit;

INSTANTIATE_TEST_SUITE_P (LeadInInTail, SnareLeadIn, ::testing::Values (
    LeadInCase { "leadInUnderAFadedFront", snareInTail, Dated::atLeadIn },
    LeadInCase { "frontFadedOnlyToAThird", with (snareInTail, &S::fade, 0.35f), Dated::atOnset },
    LeadInCase { "noNotchAheadOfTheCrack", with (snareInTail, &S::notchLevel, 0.1f), Dated::atOnset },
    LeadInCase { "leadInUnderTheShareOfThePeak", with (snareInTail, &S::leadInLevel, 0.38f), Dated::atOnset },
    LeadInCase { "frontPeakUnderTwoMsAhead", with (snareInTail, &S::peakLead, 80), Dated::atOnset },
    LeadInCase { "frontStillRisingSixMsAhead", with (snareInTail, &S::peakLead, 300), Dated::atOnset },
    LeadInCase { "acceptedOverTwoMsAgo", with (snareInTail, &S::notch, 110, &S::onset, 110), Dated::atOnset },
    LeadInCase { "openFromTwoMsAheadOfTheNotch", with (snareInTail, &S::openUpTo, 156), Dated::atOnset },
    LeadInCase { "leadInOpenedTheSuppressor", with (snareInTail, &S::leadInOpened, true), Dated::atOnset },
    LeadInCase { "onAKicksDarkBody", with (snareInTail, &S::crackHigh, 0.25f), Dated::atOnset }),
    caseName);

// A soft snare's crack reopened the suppressor 0.3 ms ahead of the onset, 6 samples after the notch.
const SnareHit crackReopened = with (with (snareInTail, &S::onset, 40, &S::openUpTo, 54), &S::fade, 0.35f, &S::leadInHigh, 0.26f);

INSTANTIATE_TEST_SUITE_P (CrackReopensSuppressor, SnareLeadIn, ::testing::Values (
    LeadInCase { "reopenedJustAheadOfTheOnset", crackReopened, Dated::atLeadIn },
    LeadInCase { "reopenedOverHalfAMsAheadOfTheOnset", with (crackReopened, &S::onset, 20), Dated::atOnset },
    LeadInCase { "frontFadedLessThanTwoFifths", with (crackReopened, &S::fade, 0.45f), Dated::atOnset },
    LeadInCase { "leadInBeganOverSixMsAhead", with (crackReopened, &S::riseLength, 160), Dated::atOnset },
    LeadInCase { "leadInAsBrightAsAHat", with (crackReopened, &S::leadInHigh, 0.35f), Dated::atOnset },
    LeadInCase { "leadInWithoutTheSnaresHighs", with (crackReopened, &S::leadInHigh, 0.2f), Dated::atOnset },
    LeadInCase { "leadInUnderAThirdOfTheCrack", with (with (crackReopened, &S::crackHigh, 0.31f), &S::leadInLevel, 0.29f, &S::leadInHigh, 0.172f),
                 Dated::atOnset }),
    caseName);

// Held down with the snare's highs in the lead-in, where the faded-front path does not take it.
const SnareHit brightLeadIn = with (snareInTail, &S::leadInHigh, 0.26f);

INSTANTIATE_TEST_SUITE_P (LeadInUnderTail, SnareLeadIn, ::testing::Values (
    LeadInCase { "frontFadedOnlyToHalf", with (brightLeadIn, &S::fade, 0.45f), Dated::atLeadIn },
    LeadInCase { "noNotchAheadOfTheCrack", with (brightLeadIn, &S::notchLevel, 0.2f), Dated::atLeadIn },
    LeadInCase { "frontFadedOverHalf", with (brightLeadIn, &S::fade, 0.55f), Dated::atOnset },
    LeadInCase { "kickBodyBehindSnareBleed", with (with (snareInTail, &S::fade, 0.45f, &S::crackLevel, 0.6f), &S::crackHigh, 0.2f), Dated::atOnset },
    LeadInCase { "onsetJustIntoTheCracksFront", with (brightLeadIn, &S::onset, 45), Dated::atLeadIn },
    LeadInCase { "onsetOneMsIntoTheCracksFront", with (brightLeadIn, &S::onset, 12), Dated::atOnset },
    LeadInCase { "onsetIntoTheFrontAfterADarkLeadIn", with (snareInTail, &S::onset, 45), Dated::atOnset }),
    caseName);

// A louder lead-in, whose own highs leave the millisecond ahead of it dark unless the tail is bright.
const SnareHit inDarkTail = with (snareInTail, &S::leadInLevel, 0.5f, &S::leadInHigh, 0.14f);

INSTANTIATE_TEST_SUITE_P (LeadInGuards, SnareLeadIn, ::testing::Values (
    LeadInCase { "darkKickInADarkTail", with (inDarkTail, &S::crackHigh, 0.35f), Dated::atOnset },
    LeadInCase { "snareInADarkTail", inDarkTail, Dated::atLeadIn },
    LeadInCase { "darkKickInABrightTail", with (inDarkTail, &S::crackHigh, 0.35f, &S::tailHigh, 0.25f), Dated::atLeadIn },
    LeadInCase { "darkLeadIn", with (snareInTail, &S::leadInHigh, 0.1f), Dated::atOnset }),
    caseName);
} // namespace
} // namespace snareleadin
