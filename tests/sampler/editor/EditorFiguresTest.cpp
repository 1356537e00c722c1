// The editor's pure figures: scale, layout, take-grid geometry, level texts
// and colours, and the eased values of the tick.
#include "EditorAnimation.h"
#include "EditorGeometry.h"
#include "EditorScale.h"
#include "LevelText.h"
#include "PluginEditor.h"
#include <gtest/gtest.h>

using namespace zolvadeck;
namespace
{
using Rect = juce::Rectangle<int>;
}

// Rounding outwards keeps a scaled rectangle from losing a part of its logical area. The listen
// button, 7, 76, 68 x 35, at x1.5 has its left at 10.5, taken down to 10, and its right at 112.5,
// taken up to 113, so it is 103 wide rather than 102.
TEST (EditorScale, LogicalRectanglesRoundTheOriginDownAndTheFarEdgeUp)
{
    struct Case { Rect logical; float scale; Rect pixels; };
    const Case cases[] = {
        { layout::listenButton, 1.5f, { 10, 114, 103, 53 } },
        { layout::listenButton, 2.0f, { 14, 152, 136, 70 } },
        { layout::listenButton, 1.0f, layout::listenButton },
        { layout::learnButton, 1.5f, { 502, 67, 73, 16 } },
        { layout::helpButton, 1.5f, { 991, 424, 22, 22 } },
        { { 0, 0, 700, 304 }, 1.5f, { 0, 0, 1050, 456 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (scaledRect (c.logical, c.scale), c.pixels) << c.logical.toString() << " x" << c.scale;
}

TEST (EditorScale, PresetsGiveTheThreeEditorSizesAndOutOfRangePresetsAreClamped)
{
    struct Case { int preset; int width, height; };
    // -3 is held at preset 0 and 9 at preset 2 before the factor is looked up.
    const Case cases[] = { { 0, 700, 304 }, { 1, 1050, 456 }, { 2, 1400, 608 }, { -3, 700, 304 }, { 9, 1400, 608 } };
    for (const auto& c : cases)
    {
        const auto size = editorPixelSize (scaleFactorForIndex (clampScaleIndex (c.preset)));
        EXPECT_EQ (size, juce::Point<int> (c.width, c.height)) << c.preset;
    }
    // Without the clamp an unknown index gives x1, not the nearest preset, so callers that want 9
    // to mean the largest size must clamp first.
    EXPECT_EQ (scaleFactorForIndex (7), 1.0f);
}

TEST (EditorLayout, SlotRowsFollowTheContentAreaThirtyNineUnitsApart)
{
    // Row 4 starts at 76 + 4 x 39 = 232. A card is 35 high, which leaves 4 between cards.
    const auto row4 = layout::slotRow (4);
    EXPECT_EQ (layout::slotRow (0).card, Rect (79, 76, 62, 35));
    EXPECT_EQ (row4.card, Rect (79, 232, 62, 35));
    EXPECT_EQ (row4.name, Rect (82, 245, 52, 9));
    EXPECT_EQ (row4.leadMarker, Rect (96, 235, 8, 8));
    EXPECT_EQ (row4.solo, Rect (118, 235, 8, 8));
    EXPECT_EQ (row4.mute, Rect (128, 235, 8, 8));
    EXPECT_EQ (row4.outputGain, Rect (96, 256, 40, 8));
    // The meter does not move with the row: it spans all five cards, from 76 to the last card's
    // bottom at 232 + 35 = 267, hence 191.
    EXPECT_EQ (row4.meter, Rect (145, 76, 10, 191));
    EXPECT_EQ (layout::renameField (2), Rect (79, 163, 186, 24));
    EXPECT_EQ (layout::learnButton, Rect (335, 45, 48, 10));
}

TEST (EditorLayout, TakeGridCellsLeaveGapsThatFindNoCell)
{
    const auto g = layout::takeGridGeometry (layout::matrix.toFloat());
    // The gap scales with the grid's width: 529 / 532 x 4 is about 3.98. Eleven gaps and twelve
    // columns fill the 529, and four gaps and five rows the 191, so the last column ends exactly
    // at 690.
    EXPECT_NEAR (g.gap, 529.0f / 532.0f * 4.0f, 1e-5f);
    EXPECT_NEAR (g.cellWidth, (529.0f - 11.0f * g.gap) / 12.0f, 1e-4f);
    EXPECT_NEAR (g.cellHeight, (191.0f - 4.0f * g.gap) / 5.0f, 1e-4f);
    EXPECT_NEAR (g.lineWidth, 1.2256f, 0.001f);
    EXPECT_NEAR (g.cell (11, 4).getRight(), 690.0f, 1e-3f);

    struct Case { juce::Point<float> p; int columns, rows; int column, row; };
    const auto c23 = g.cell (2, 3).getCentre();
    // A column and row of -1 stand for no cell. The centre of cell 2, 3 is found in a 3 x 4 grid,
    // where it is the last cell, but not with only two columns or three rows. The first case shows
    // that a cell's top left corner belongs to it.
    const Case cases[] = {
        { g.cell (0, 0).getTopLeft(), 12, 5, 0, 0 },
        { c23, 12, 5, 2, 3 },
        { c23, 3, 4, 2, 3 },
        { c23, 2, 5, -1, -1 },                                   // beyond the grid size: dimmed
        { c23, 3, 3, -1, -1 },
        { { g.cell (0, 0).getRight() + g.gap / 2, c23.y }, 12, 5, -1, -1 },   // in a gap
        { { 160.0f, 80.0f }, 12, 5, -1, -1 },                    // left of the grid
    };
    for (const auto& c : cases)
    {
        const auto cell = layout::cellAt (g, c.columns, c.rows, c.p);
        EXPECT_EQ (cell.has_value() ? cell->column : -1, c.column) << c.p.toString();
        EXPECT_EQ (cell.has_value() ? cell->row : -1, c.row) << c.p.toString();
    }
}

TEST (EditorLayout, ValueBoxStepsFromItsOuterThirdsWithinItsRange)
{
    using Part = layout::ValueBoxPart;
    const auto box = layout::velocityBox;   // 7, 193, 68 x 35
    struct Case { float x; Part part; };
    // The left part ends 0.32 x 68 = 21.76 into the box, at about 28.76, and the right part begins
    // the same distance from the other side, at about 53.24. The left edge, 7.0, belongs to the
    // box; the right edge, 75.0, does not.
    const Case cases[] = { { 6.9f, Part::outside }, { 7.0f, Part::decrement }, { 28.7f, Part::decrement },
                           { 28.8f, Part::middle }, { 53.2f, Part::middle }, { 53.3f, Part::increment },
                           { 74.9f, Part::increment }, { 75.0f, Part::outside } };
    for (const auto& c : cases)
        EXPECT_EQ (layout::valueBoxPartAt (box, { c.x, 200.0f }), c.part) << c.x;

    // The arguments after the part are value, step, lowest and highest. A step past a limit stops
    // at it: 12 + 1 stays 12, and 20 - 10 stays 20. The middle changes nothing.
    EXPECT_EQ (layout::steppedValue (Part::increment, 12, 1, 1, 12), 12);
    EXPECT_EQ (layout::steppedValue (Part::decrement, 12, 1, 1, 12), 11);
    EXPECT_EQ (layout::steppedValue (Part::increment, 70, 10, 20, 500), 80);
    EXPECT_EQ (layout::steppedValue (Part::decrement, 20, 10, 20, 500), 20);
    EXPECT_EQ (layout::steppedValue (Part::middle, 7, 1, 1, 12), 7);
}

TEST (EditorLayout, LearnSignIsCentredOverTheLearnButton)
{
    // The button's centre is 335 + 24 = 359, so a sign 52.8 wide starts at 359 - 26.4 = 332.6. Its
    // bottom, 13 + 30 = 43, ends 2 above the button.
    const auto sign = layout::learnSign (layout::learnPanel, layout::learnButton);
    EXPECT_NEAR (sign.width, 52.8f, 1e-4f);
    EXPECT_NEAR (sign.height, 30.0f, 1e-4f);
    EXPECT_NEAR (sign.left, 332.6f, 1e-4f);
    EXPECT_NEAR (sign.top, 13.0f, 1e-4f);
}

TEST (LevelText, TextsHoldTheRangeAndShowOneDecimal)
{
    // Values are held to -60 to +12 before they are written. Positive ones carry a plus sign and
    // zero has none.
    const std::pair<float, const char*> cases[] = { { -75.0f, "-60.0" }, { -60.04f, "-60.0" }, { -12.34f, "-12.3" },
                                                    { 0.0f, "0.0" }, { 3.04f, "+3.0" }, { 12.5f, "+12.0" },
                                                    { 20.0f, "+12.0" } };
    for (const auto& [db, text] : cases)
        EXPECT_EQ (formatDb (db), juce::String (text)) << db;

    // The peak is a linear gain. Zero has no finite level and 1.0e-6 would be -120 dB, so both
    // stop at the floor of -60. A peak above 1.0 is not cut off at 0 dB.
    EXPECT_EQ (cellPeakDb (0.0f), -60.0f);
    EXPECT_EQ (cellPeakDb (1.0e-6f), -60.0f);
    EXPECT_NEAR (cellPeakDb (0.5f), -6.0206f, 1e-3f);
    EXPECT_NEAR (cellPeakDb (2.0f), 6.0206f, 1e-3f);
}

TEST (LevelText, MeterColoursShadeFromGreenThroughYellowAndOrangeToRed)
{
    // Green holds up to -36 and blends into yellow at -12, so -24 is halfway. Orange is reached at
    // 0, and anything above 0 is full red at once, with no blend: 0.1 and 40 give the same colour.
    const std::pair<float, juce::Colour> cases[] = {
        { -80.0f, juce::Colour (68, 191, 53) }, { -36.0f, juce::Colour (68, 191, 53) },
        { -24.0f, juce::Colour (68, 191, 53).interpolatedWith (juce::Colour (198, 191, 60), 0.5f) },
        { -12.0f, juce::Colour (198, 191, 60) }, { 0.0f, juce::Colour (216, 137, 38) },
        { 0.1f, juce::Colour (155, 41, 45) }, { 40.0f, juce::Colour (155, 41, 45) } };
    for (const auto& [db, colour] : cases)
        EXPECT_EQ (meterColourForDb (db), colour) << db;
}

TEST (EditorAnimation, MeterJumpsUpFallsSixteenPercentAndHoldsItsPeakSixHundredTicks)
{
    EXPECT_EQ (MeterBallistics::levelForPeak (1.0f), 0.0f);
    EXPECT_EQ (MeterBallistics::levelForPeak (8.0f), 12.0f);
    EXPECT_EQ (MeterBallistics::levelForPeak (0.0f), -60.0f);

    MeterBallistics meter;
    meter.step (1.0f);
    EXPECT_EQ (meter.levelDb, 0.0f);
    meter.step (0.0f);
    // The fall covers 16 percent of the way to the new level in one step: from 0 towards -60 that
    // is -9.6.
    EXPECT_NEAR (meter.levelDb, -60.0f * 0.16f, 1e-4f);
    // The loop starts at 1 because the silent step above already counts as the first. After
    // holdTicks silent steps the peak still stands, and the next one lets it drop.
    for (int i = 1; i < MeterBallistics::holdTicks; ++i)
        meter.step (0.0f);
    EXPECT_EQ (meter.peakDb, 0.0f);
    meter.step (0.0f);
    EXPECT_EQ (meter.peakDb, -60.0f);
}

TEST (EditorAnimation, LearnPanelPartsTheTraceThenShowsTheSignAndFlashesANewFloor)
{
    LearnPanelEnvelopes e;
    // A slot without a learned floor shows the unlearned marker, whatever level is passed in.
    e.step (0, false, false, -80.0f);
    EXPECT_EQ (e.shownSlot, 0);
    EXPECT_EQ (e.shownFloorDb, LearnPanelEnvelopes::unlearnedFloor);

    e.step (0, true, false, -80.0f);
    EXPECT_NEAR (e.glow, 0.42f, 1e-6f);
    EXPECT_EQ (e.shhhAlpha, 0.0f);   // the sign waits until the trace has parted
    // These make three learning steps in a row, enough to bring the glow past 0.72 and let the
    // sign begin to appear.
    e.step (0, true, false, -80.0f);
    e.step (0, true, false, -80.0f);
    EXPECT_GT (e.glow, 0.72f);
    EXPECT_GT (e.shhhAlpha, 0.0f);

    // The floor is shown as a whole number, -63.4 as -63. The flash starts because the same slot
    // has gone from unlearned to a floor.
    e.step (0, false, true, -63.4f);
    EXPECT_EQ (e.shownFloorDb, -63);
    EXPECT_EQ (e.floorFlash, 1.0f);
    // Passing the same floor again does not restart the flash. All three values must end at
    // exactly zero, so they have to snap there rather than only come close.
    for (int i = 0; i < 60; ++i)
        e.step (0, false, true, -63.4f);
    EXPECT_EQ (e.glow, 0.0f);
    EXPECT_EQ (e.shhhAlpha, 0.0f);
    EXPECT_EQ (e.floorFlash, 0.0f);

    // The warning flash is set from outside and only faded by step. A change of slot does not
    // clear it: it goes on from 1 to 0.78.
    e.warningFlash = 1.0f;
    e.step (1, false, false, -80.0f);   // another slot: its floor shows without a flash
    EXPECT_EQ (e.floorFlash, 0.0f);
    EXPECT_NEAR (e.warningFlash, 0.78f, 1e-6f);
}

TEST (EditorAnimation, SelectionEasesAndSnapsCellFlashesFade)
{
    // One step covers 16 percent of the distance. From 0.995 that would give only 0.9958, so the
    // exact 1.0 shows the snap that lets the easing finish. The cell flash does the same near
    // zero, where 0.01 x 0.972 would otherwise linger.
    EXPECT_NEAR (easeSelection (0.0f, 1.0f), 0.16f, 1e-6f);
    EXPECT_EQ (easeSelection (0.995f, 1.0f), 1.0f);
    EXPECT_NEAR (fadeCellFlash (1.0f), 0.972f, 1e-6f);
    EXPECT_EQ (fadeCellFlash (0.01f), 0.0f);
    EXPECT_EQ (smoothStep01 (0.5f), 0.5f);
    EXPECT_EQ (smoothStep01 (-1.0f), 0.0f);
}

TEST (EditorLayout, TheSelectedCardJoinsTheMeterColumnThroughABridge)
{
    using Editor = TovaruautosamplerAudioProcessorEditor;
    struct Case { int slot; float amount; juce::Point<float> p; bool inside; };
    // Card 0 spans x 79 to 141 and the meter starts at 145, so x = 142 lies in the strip between
    // them. It is inside only at the height of the selected card: y = 250 is within row 4's 232 to
    // 267, while 150 is not.
    const Case cases[] = {
        { 0, 1.0f, { 100.0f, 90.0f }, true },     // the card
        { 0, 1.0f, { 142.0f, 90.0f }, true },     // the bridge beside the card
        { 0, 1.0f, { 150.0f, 260.0f }, true },    // the meter column, down to its bottom
        { 0, 1.0f, { 142.0f, 150.0f }, false },   // beside the column, below the card
        { 4, 1.0f, { 142.0f, 250.0f }, true },
        { 4, 1.0f, { 142.0f, 150.0f }, false },
        { 2, 0.0f, { 150.0f, 170.0f }, false },   // no selection: the card alone
        { 2, 0.0f, { 100.0f, 170.0f }, true },
        { 7, 1.0f, { 100.0f, 170.0f }, false },   // no such slot: an empty path
    };
    // The path is built by a static function from slot and amount, so no editor has to exist to
    // test the shape.
    for (const auto& c : cases)
        EXPECT_EQ (Editor::makeSlotCardPath (c.slot, c.amount).contains (c.p), c.inside)
            << c.slot << " " << c.amount << " " << c.p.toString();

    // The top slot's outline runs straight into the column's top edge: no inner corner.
    EXPECT_EQ (Editor::makeSlotCardPath (0, 1.0f).getBounds(), juce::Rectangle<float> (79.0f, 76.0f, 78.0f, 191.0f));
}
