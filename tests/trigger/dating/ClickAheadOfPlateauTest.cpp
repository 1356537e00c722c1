#include <gtest/gtest.h>
#include "detection/dating/ElectronicClickDating.h"
#include <string>

// Some electronic kicks strike a one-sample click, hold a low plateau for some 5 ms and then step
// into their body with a sharp, bright edge; every walk ahead of this step ends at the edge. An
// onset on such a step moves back to the click when the click is the kick's own: within reach of
// the edge, a fair share of it, dark, on a plateau that holds, and rising out of quieter sound.
// A held-down onset already on the plateau looks for the edge after it. The click is still the
// kick's when the sound ahead is as loud as the click but the plateau behind it is long and held,
// and when its highs are dim but it lies on a plateau of the kick's full length.
namespace clickaheadofplateau
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int edge = 100;           // the oldest sample of the body's step
constexpr int earliestBack = 2000;
constexpr float heldDown = 0.1f, open = 1.0f;

constexpr int msAheadOfEdge (float ms) { return edge + (int) (ms * (float) window1Ms); }

// By back offset (larger offsets are older), newest first: the body's step at level 1 up to the
// edge, the half millisecond ahead of the edge, the next half millisecond, the plateau, the click
// and the sound ahead of the click.
struct PlateauKick
{
    float edgeHigh = 0.75f;         // the step's high-passed level
    float riseLevel = 0.1f;         // over the half millisecond ahead of the edge
    float plateauEndLevel = 0.1f;   // over the half millisecond ahead of that
    float plateauLevel = 0.1f;
    int clickBack = msAheadOfEdge (3.0f);
    float clickLevel = 0.25f;
    float clickHigh = 0.15f;
    float aheadLevel = 0.01f;
    float aheadHigh = 0.003f;
    int onset = edge;
    bool heldDownOnset = false;

    float inputPeak (int back) const
    {
        if (back == clickBack)
            return clickLevel;
        if (back <= edge)
            return 1.0f;
        if (back <= edge + window1Ms / 2)
            return riseLevel;
        if (back <= edge + window1Ms)
            return plateauEndLevel;
        return back < clickBack ? plateauLevel : aheadLevel;
    }

    float highPeak (int back) const
    {
        if (back <= edge)
            return edgeHigh;
        if (back < clickBack)
            return 0.03f;
        return back == clickBack ? clickHigh : aheadHigh;
    }
};

template <typename T>
PlateauKick with (PlateauKick kick, T PlateauKick::*field, T value)
{
    kick.*field = value;
    return kick;
}

template <typename T, typename U>
PlateauKick with (PlateauKick kick, T PlateauKick::*field, T value, U PlateauKick::*other, U otherValue)
{
    kick.*other = otherValue;
    return with (kick, field, value);
}

// The whole plateau, from the click to the edge, at one level.
PlateauKick onPlateauAt (PlateauKick kick, float level)
{
    kick.riseLevel = kick.plateauEndLevel = kick.plateauLevel = level;
    return kick;
}

enum class Dated { atOnset, atClick };

struct PlateauCase
{
    const char* name;
    PlateauKick kick;
    Dated expected;
};

void PrintTo (const PlateauCase& c, std::ostream* os) { *os << c.name; }

class ClickAheadOfPlateau : public ::testing::TestWithParam<PlateauCase> {};

TEST_P (ClickAheadOfPlateau, OnsetMovesToTheKicksOwnClick)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return c.kick.inputPeak (back); };
    const auto highPeakAt = [&c] (int back) { return c.kick.highPeak (back); };
    const auto gainAt = [&c] (int) { return c.kick.heldDownOnset ? heldDown : open; };
    const auto expected = c.expected == Dated::atClick ? c.kick.clickBack : c.kick.onset;

    EXPECT_EQ (onsetsearch::datedToClickAheadOfPlateau (c.kick.onset, earliestBack, window1Ms, inputPeakAt, highPeakAt, gainAt), expected)
        << c.name;
}

const auto caseName = [] (const auto& testInfo) { return std::string (testInfo.param.name); };

const PlateauKick clickKick;
using K = PlateauKick;

INSTANTIATE_TEST_SUITE_P (StepEdge, ClickAheadOfPlateau, ::testing::Values (
    PlateauCase { "clickThreeMsAheadOfTheStep", clickKick, Dated::atClick },
    PlateauCase { "clickSixMsAhead", with (clickKick, &K::clickBack, msAheadOfEdge (6.0f)), Dated::atClick },
    PlateauCase { "clickHalfAMsAhead", with (clickKick, &K::clickBack, msAheadOfEdge (0.5f)), Dated::atOnset },
    PlateauCase { "clickSevenMsAhead", with (clickKick, &K::clickBack, msAheadOfEdge (7.0f)), Dated::atOnset },
    PlateauCase { "bodyRisingOverCycles", with (clickKick, &K::riseLevel, 0.6f), Dated::atOnset },
    PlateauCase { "darkStep", with (clickKick, &K::edgeHigh, 0.5f), Dated::atOnset },
    PlateauCase { "clickAtHalfTheStep", with (onPlateauAt (clickKick, 0.15f), &K::clickLevel, 0.5f), Dated::atOnset },
    PlateauCase { "clickUnderAFifthOfTheStep", with (clickKick, &K::clickLevel, 0.18f, &K::clickHigh, 0.115f), Dated::atOnset },
    PlateauCase { "clickAsBrightAsNoise", with (clickKick, &K::clickHigh, 0.2f), Dated::atOnset },
    PlateauCase { "clickWithDimHighs", with (clickKick, &K::clickHigh, 0.1f), Dated::atOnset },
    PlateauCase { "soundAheadAsLoudAsTheClick", with (clickKick, &K::aheadLevel, 0.22f), Dated::atOnset },
    PlateauCase { "plateauDyingAway", onPlateauAt (clickKick, 0.05f), Dated::atOnset }),
    caseName);

// The suppressor let a tracker start on the plateau: the onset lies between the click and the edge.
const PlateauKick onPlateau = with (with (clickKick, &K::clickBack, msAheadOfEdge (6.0f)), &K::heldDownOnset, true);

INSTANTIATE_TEST_SUITE_P (OnsetOnPlateau, ClickAheadOfPlateau, ::testing::Values (
    PlateauCase { "heldDownHalfAMsAfterTheClick", with (onPlateau, &K::onset, msAheadOfEdge (5.5f)), Dated::atClick },
    PlateauCase { "heldDownOneMsAheadOfTheEdge", with (onPlateau, &K::onset, msAheadOfEdge (1.0f)), Dated::atClick },
    PlateauCase { "openOnThePlateau", with (onPlateau, &K::onset, msAheadOfEdge (5.0f), &K::heldDownOnset, false), Dated::atOnset },
    PlateauCase { "heldDownAheadOfTheClick", with (onPlateau, &K::onset, msAheadOfEdge (6.25f)), Dated::atOnset },
    PlateauCase { "heldDownOnPlateauBeforeADarkStep", with (onPlateau, &K::onset, msAheadOfEdge (5.0f), &K::edgeHigh, 0.5f),
                  Dated::atOnset }),
    caseName);

// A hat or bleed over the plateau leaves the millisecond ahead of the click nearly as loud as it.
const PlateauKick clickInBleed = with (with (onPlateauAt (clickKick, 0.15f), &K::clickBack, msAheadOfEdge (5.0f)), &K::aheadLevel, 0.22f,
                                       &K::aheadHigh, 0.05f);

INSTANTIATE_TEST_SUITE_P (HeldPlateau, ClickAheadOfPlateau, ::testing::Values (
    PlateauCase { "clickInBleedAsLoud", clickInBleed, Dated::atClick },
    PlateauCase { "clickInBleedFourMsAhead", with (clickInBleed, &K::clickBack, msAheadOfEdge (4.0f)), Dated::atOnset },
    PlateauCase { "plateauUnderHalfTheClick", onPlateauAt (clickInBleed, 0.12f), Dated::atOnset },
    PlateauCase { "frontGrowingIntoTheEdge", with (clickInBleed, &K::plateauEndLevel, 0.7f), Dated::atOnset },
    PlateauCase { "bleedLouderThanTheClick", with (clickInBleed, &K::aheadLevel, 0.27f), Dated::atOnset },
    PlateauCase { "bleedBrighterThanTheClick", with (clickInBleed, &K::aheadHigh, 0.16f), Dated::atOnset },
    PlateauCase { "snaresBrightCrack", with (clickInBleed, &K::edgeHigh, 0.9f), Dated::atOnset }),
    caseName);

// A click whose highs fall short of a fair share of the step's.
const PlateauKick dimClick = with (with (clickKick, &K::clickBack, msAheadOfEdge (5.0f)), &K::clickHigh, 0.09f);

INSTANTIATE_TEST_SUITE_P (DimClickOnFullPlateau, ClickAheadOfPlateau, ::testing::Values (
    PlateauCase { "fiveMsAheadOfAKicksStep", dimClick, Dated::atClick },
    PlateauCase { "fourAndAHalfMsAhead", with (dimClick, &K::clickBack, msAheadOfEdge (4.5f)), Dated::atOnset },
    PlateauCase { "aheadOfASnaresBrightCrack", with (dimClick, &K::edgeHigh, 0.9f), Dated::atOnset },
    PlateauCase { "withoutHighs", with (dimClick, &K::clickHigh, 0.06f), Dated::atOnset }),
    caseName);
} // namespace
} // namespace clickaheadofplateau
