/*
 * Compares the bounds the editor computes with a table of expected rectangles, then checks the
 * rounding helpers and the places the scale factor has to reach. Each table row becomes a test of
 * its own through the parameterised fixture, which opens the editor at the row's preset and reads
 * its areas and child bounds. Preset 1 is the telling one: at x1.5 odd base sizes land on halves,
 * which x1 and x2 cannot produce from whole numbers.
 */
#include "EditorFixture.h"

// Where the frame puts its areas and children at each UI scale. The figures
// are worked out by hand from the 700 x 400 base layout; at x1.5 halves round
// to even (23 x 1.5 = 34.5 gives 34, 73 x 1.5 = 109.5 gives 110).

using namespace EditorTest;
using Rect = juce::Rectangle<int>;

namespace
{
// One row of the table. Rows are filled by position, so a change in field order shifts the
// figures, and the compiler may not notice because so many fields share the Rect type.
struct ExpectedLayout
{
    int preset;
    Rect editor, matrix, velocityCurve, indicatorStrip, rrModeCell, nameCell, scope, overlay, meters;
    Rect samples, link, liveMode, uiScale;
    Rect autoTrim, undo, mode, velocityPriority, roundRobinPriority;
    std::array<Rect, 4> slots;
    // Horizontal centres in the order getKnobs() returns the knobs. Halves are cut to integers:
    // the first knob at x1 starts at 34 and is 73 wide, giving 34 + 36 = 70.
    std::array<int, 7> knobCentres;
    Rect firstKnob, firstLabel;
};

// One row cannot be had by scaling another, since positions build on parts already rounded. The
// indicator strip starts 5 base pixels after the velocity curve: 250 + 116 + 5 = 371 at x1, but
// 375 + 174 + 8 = 557 at x1.5, where scaling 371 directly would give 556.
const ExpectedLayout layouts[] = {
    { 0, { 0, 0, 700, 400 }, { 0, 70, 700, 66 }, { 250, 76, 116, 54 }, { 371, 76, 318, 54 },
      { 371, 76, 76, 25 }, { 611, 105, 76, 25 }, { 0, 136, 700, 136 }, { 0, 70, 700, 202 }, { 639, 278, 46, 108 },
      { 586, 24, 76, 23 }, { 506, 24, 76, 23 }, { 479, 24, 23, 23 }, { 690, 390, 8, 8 },
      { 214, 76, 31, 9 }, { 214, 87, 31, 9 }, { 214, 98, 31, 9 }, { 214, 110, 15, 9 }, { 230, 110, 15, 9 },
      { { { 214, 121, 7, 9 }, { 222, 121, 7, 9 }, { 230, 121, 7, 9 }, { 238, 121, 7, 9 } } },
      { 70, 158, 245, 332, 420, 508, 595 }, { 34, 296, 73, 73 }, { 26, 361, 88, 24 } },
    { 1, { 0, 0, 1050, 600 }, { 0, 105, 1050, 99 }, { 375, 114, 174, 81 }, { 557, 114, 477, 81 },
      { 557, 114, 114, 37 }, { 917, 157, 114, 37 }, { 0, 204, 1050, 204 }, { 0, 105, 1050, 303 }, { 958, 417, 69, 162 },
      { 879, 36, 114, 34 }, { 759, 36, 114, 34 }, { 719, 36, 34, 34 }, { 1035, 585, 12, 12 },
      { 321, 114, 46, 14 }, { 321, 131, 46, 14 }, { 321, 148, 46, 14 }, { 321, 164, 22, 14 }, { 345, 164, 22, 14 },
      { { { 321, 181, 10, 14 }, { 333, 181, 10, 14 }, { 345, 181, 10, 14 }, { 357, 181, 10, 14 } } },
      { 105, 236, 368, 499, 630, 762, 893 }, { 50, 443, 110, 110 }, { 40, 542, 131, 36 } },
    { 2, { 0, 0, 1400, 800 }, { 0, 140, 1400, 132 }, { 500, 152, 232, 108 }, { 742, 152, 636, 108 },
      { 742, 152, 153, 50 }, { 1225, 210, 153, 50 }, { 0, 272, 1400, 272 }, { 0, 140, 1400, 404 }, { 1278, 556, 92, 216 },
      { 1171, 48, 153, 46 }, { 1010, 48, 153, 46 }, { 956, 48, 46, 46 }, { 1380, 780, 16, 16 },
      { 428, 152, 62, 18 }, { 428, 174, 62, 18 }, { 428, 197, 62, 18 }, { 428, 219, 30, 18 }, { 460, 219, 30, 18 },
      { { { 428, 242, 14, 18 }, { 444, 242, 14, 18 }, { 460, 242, 14, 18 }, { 476, 242, 14, 18 } } },
      { 141, 316, 491, 666, 841, 1016, 1191 }, { 68, 591, 146, 146 }, { 54, 722, 175, 48 } },
};

// EditorFixture already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class EditorLayoutTest : public EditorFixture, public ::testing::WithParamInterface<ExpectedLayout> {};
} // namespace

TEST_P (EditorLayoutTest, AreasAndChildrenSitWhereTheBaseLayoutPutsThem)
{
    const auto& expected = GetParam();
    auto& e = openEditor (expected.preset);

    EXPECT_EQ (e.getLocalBounds(), expected.editor);
    EXPECT_EQ (e.matrixArea, expected.matrix);
    EXPECT_EQ (e.velocityCurveArea, expected.velocityCurve);
    EXPECT_EQ (e.indicatorStripArea, expected.indicatorStrip);
    EXPECT_EQ (e.rrModeIndicatorArea, expected.rrModeCell);
    EXPECT_EQ (e.nameIndicatorArea, expected.nameCell);
    EXPECT_EQ (e.scopeArea, expected.scope);
    EXPECT_EQ (e.overlayArea, expected.overlay);
    // The browser fills the overlay area, which spans matrix and scope together: 66 + 136 = 202
    // high at x1.
    EXPECT_EQ (e.sampleBrowserArea, expected.overlay);
    EXPECT_EQ (e.metersArea, expected.meters);

    EXPECT_EQ (e.samplesButton.getBounds(), expected.samples);
    EXPECT_EQ (e.linkButton.getBounds(), expected.link);
    EXPECT_EQ (e.liveModeButton.getBounds(), expected.liveMode);
    EXPECT_EQ (e.uiScaleButton.getBounds(), expected.uiScale);
    EXPECT_FALSE (e.phaseButton.isVisible());

    EXPECT_EQ (e.autoTrimButton.getBounds(), expected.autoTrim);
    EXPECT_EQ (e.matrixUndoButton.getBounds(), expected.undo);
    EXPECT_EQ (e.matrixModeButton.getBounds(), expected.mode);
    EXPECT_EQ (e.matrixVelocityPriorityButton.getBounds(), expected.velocityPriority);
    EXPECT_EQ (e.matrixRoundRobinPriorityButton.getBounds(), expected.roundRobinPriority);
    for (size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ (e.matrixSlotButtons[slot].getBounds(), expected.slots[slot]) << "slot " << slot;

    const auto knobs = e.getKnobs();
    // The bound is the editor's own knob count, so it must not exceed the seven entries of
    // knobCentres. A knob added to getKnobs() needs a centre in each row.
    for (size_t i = 0; i < knobs.size(); ++i)
        EXPECT_EQ (knobs[i]->getBounds().getCentreX(), expected.knobCentres[i]) << "knob " << i;
    // The first knob and its label are compared in full; the other knobs are held to their
    // horizontal centres.
    EXPECT_EQ (e.inputKnob.getBounds(), expected.firstKnob);
    EXPECT_EQ (e.inputLabel.getBounds(), expected.firstLabel);
}

// The suffix comes from the preset number, and GoogleTest requires unique names within a suite, so
// two rows may not share a preset.
INSTANTIATE_TEST_SUITE_P (Presets, EditorLayoutTest, ::testing::ValuesIn (layouts),
                          [] (const auto& testInfo) { return "Preset" + std::to_string (testInfo.param.preset); });

TEST_F (EditorFixture, ScaleFunctionsRoundHalvesToEven)
{
    struct Case { int preset; float base; int scaledValue; float stroke; };
    // The integer and stroke results agree except for tiny sizes: 0.3 x 1.5 = 0.45 rounds to 0,
    // but a stroke is kept at 1 so that the line does not vanish. 1.4 x 2 = 2.8 gives 3 in both.
    const Case cases[] = {
        { 0, 23.0f, 23, 23.0f }, { 1, 23.0f, 34, 34.0f }, { 1, 73.0f, 110, 110.0f }, { 1, 9.0f, 14, 14.0f },
        { 1, 105.0f, 158, 158.0f }, { 1, 0.3f, 0, 1.0f }, { 2, 1.4f, 3, 3.0f }, { 2, 23.0f, 46, 46.0f },
    };

    for (const auto& c : cases)
    {
        auto& e = openEditor (c.preset);
        EXPECT_EQ (e.scaled (c.base), c.scaledValue) << c.preset << " " << c.base;
        EXPECT_EQ (e.scaledStroke (c.base), c.stroke) << c.preset << " " << c.base;
        // The float version is not rounded: 23 at x1.5 stays 34.5.
        EXPECT_FLOAT_EQ (e.scaledFloat (c.base), c.base * NewProjectAudioProcessorEditor::scaleForPreset (c.preset));
    }

    auto& e = openEditor (1);
    // Edges are rounded outwards and the size is taken from them. Vertically, 16.5 goes down to 16
    // and the bottom edge (11 + 46) x 1.5 = 85.5 goes up to 86, leaving a height of 70.
    EXPECT_EQ (e.scaledRect (17.0f, 11.0f, 156.0f, 46.0f), Rect (25, 16, 235, 70));   // floor (25.5), ceil (259.5) - 25
}

TEST_F (EditorFixture, BrowserTitleAndPopupMenusUseTheBoldFace)
{
    auto& e = openEditor (1);
    EXPECT_TRUE (e.browserTitleLabel.getFont().isBold());
    EXPECT_TRUE (e.browserPopupLookAndFeel.getPopupMenuFont().isBold());
}

TEST_F (EditorFixture, ScaleReachesLooksFontsAndRowHeights)
{
    auto& e = openEditor (1);

    // The scale is stored as a property on each component, so a control that lacks it would not
    // carry the editor's factor.
    EXPECT_EQ ((double) e.inputKnob.getProperties()["uiScale"], 1.5);
    EXPECT_EQ ((double) e.matrixSlotButtons[3].getProperties()["uiScale"], 1.5);
    EXPECT_EQ ((double) e.browserClearButton.getProperties()["uiScale"], 1.5);
    EXPECT_EQ ((double) e.browserPathBar.getProperties()["uiScale"], 1.5);
    EXPECT_FLOAT_EQ (e.outputLabel.getFont().getHeight(), 15.0f);
    // Font heights keep their fraction, here 11 x 1.5 = 16.5, while the row heights below are
    // whole pixels.
    EXPECT_FLOAT_EQ (e.browserTitleLabel.getFont().getHeight(), 16.5f);
    EXPECT_FLOAT_EQ (e.browserBinLabel.getFont().getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (e.instanceNameEditor.getFont().getHeight(), 19.5f);
    EXPECT_EQ (e.browserColumnLists[2]->getRowHeight(), 28);   // 28.5 rounds to even
    EXPECT_EQ (e.browserBinList->getRowHeight(), 28);
    // Link rows have a base height of 20, against 19 in the browser lists, so no rounding is
    // needed: 20 x 1.5 = 30.
    EXPECT_EQ (e.instanceLinkList->getRowHeight(), 30);
    EXPECT_FLOAT_EQ (e.tooltipBubble.getScale(), 1.5f);
    EXPECT_FLOAT_EQ (e.uiScaleCalloutLookAndFeel.scale, 1.5f);
    EXPECT_FLOAT_EQ (e.browserPopupLookAndFeel.scale, 1.5f);
}
