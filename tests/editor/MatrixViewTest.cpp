#include "MatrixFixture.h"
#include "view/MatrixCellLook.h"
#include "view/ValueMappings.h"
#include "TestPalette.h"

// What the matrix shows, painted by the editor at x2 over slots loaded from
// real files: each probe sits 3 px inside a cell's left edge, clear of its
// edge line and its marks, where the cell shows its glow and body colour.

using namespace EditorTest;

namespace
{
const juce::Colour cellBackground { 0xff06080c };
using EditorTest::palette::gold;
const juce::Colour darkRed { 0xff8f2f2f };
const juce::Colour missingRed { 0xffe05b45 };

/** How far the pixel has gone from the cell background toward colour in each channel
    (a blend of colour over the background has the same figure in all three). */
std::array<float, 3> towards (juce::Colour pixel, juce::Colour colour)
{
    const auto part = [] (int p, int b, int c) { return (float) (p - b) / (float) (c - b); };
    return { part (pixel.getRed(), cellBackground.getRed(), colour.getRed()),
             part (pixel.getGreen(), cellBackground.getGreen(), colour.getGreen()),
             part (pixel.getBlue(), cellBackground.getBlue(), colour.getBlue()) };
}

::testing::AssertionResult hasHue (juce::Colour pixel, juce::Colour colour, float atLeast = 0.2f)
{
    const auto t = towards (pixel, colour);
    const auto low = std::min ({ t[0], t[1], t[2] });
    const auto high = std::max ({ t[0], t[1], t[2] });

    if (low >= atLeast && high - low <= 0.06f)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "#" << pixel.toDisplayString (false) << " is not #" << colour.toDisplayString (false)
                                         << " over the cell background (" << t[0] << ", " << t[1] << ", " << t[2] << ")";
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }

struct MatrixView : MatrixFixture
{
    juce::Point<int> probe (int layer, int roundRobin) const
    {
        const auto r = cellBounds (layer, roundRobin);
        return { (int) std::floor (r.getX()) + 3, juce::roundToInt (r.getCentreY()) };
    }

    juce::Colour at (const juce::Image& image, int layer, int roundRobin) const
    {
        const auto p = probe (layer, roundRobin);
        return image.getPixelAt (p.x, p.y);
    }

    juce::Image paint() { return paintEditor (*editor); }
};
} // namespace

TEST_F (MatrixView, CellsTakeTheirLayerColourAndTheBarSpansTheFilledLayers)
{
    auto& e = open (2);
    auto image = paint();
    const auto grid = e.getMatrixGrid();
    const juce::Point<int> bar (probe (1, 0).x, juce::roundToInt (grid.y) - 2);
    const auto barBefore = image.getPixelAt (bar.x, bar.y);
    const auto beyondBefore = image.getPixelAt (probe (5, 0).x, bar.y);

    // An empty slot: 60 outlined empty cells, no bar.
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE (pixelIs (image, probe (i % 12, i / 12).x, probe (i % 12, i / 12).y, cellBackground, 2)) << i;
    const auto top = cellBounds (4, 0);
    EXPECT_TRUE (pixelIs (image, juce::roundToInt (top.getCentreX()), (int) top.getY(), juce::Colour (0xff1e222a), 6));

    // One filled layer is gold whatever the curve.
    processor.apvts.getParameter ("velocityCurve")->setValueNotifyingHost (1.0f);
    loadHits ("view-one", 1);
    image = paint();
    EXPECT_TRUE (hasHue (at (image, 0, 0), gold));

    // Three layers: gold, the middle of the ramp, dark red; with curve 0, then bent by curve +1.
    processor.clearSlot (0);
    loadHits ("view-three", 3);
    for (const auto curve : { 0.0f, 1.0f })
    {
        processor.apvts.getParameter ("velocityCurve")->setValueNotifyingHost ((curve + 1.0f) / 2.0f);
        image = paint();
        EXPECT_TRUE (hasHue (at (image, 0, 0), gold)) << curve;
        EXPECT_TRUE (hasHue (at (image, 1, 0), gold.interpolatedWith (darkRed, kestorpad::applyVelocityCurve (0.5f, curve)))) << curve;
        EXPECT_TRUE (hasHue (at (image, 2, 0), darkRed)) << curve;
        EXPECT_TRUE (pixelIs (image, probe (3, 0).x, probe (3, 0).y, cellBackground, 2)) << curve;
    }

    // On a display of two pixels a unit the cells are drawn at that density.
    juce::Image dense (juce::Image::ARGB, 2 * e.getWidth(), 2 * e.getHeight(), true);
    {
        juce::Graphics g (dense);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        e.paint (g);
    }
    EXPECT_TRUE (hasHue (dense.getPixelAt (2 * probe (0, 0).x + 1, 2 * probe (0, 0).y), gold));
    EXPECT_TRUE (hasHue (dense.getPixelAt (2 * probe (2, 0).x + 1, 2 * probe (2, 0).y), darkRed));

    // The bar over the filled layers in the slot's red, not beyond them.
    const auto barOn = image.getPixelAt (bar.x, bar.y);
    EXPECT_GT (barOn.getRed(), barBefore.getRed() + 50);
    EXPECT_GT (barOn.getRed(), barOn.getGreen() + 40);
    EXPECT_EQ (image.getPixelAt (probe (5, 0).x, bar.y), beyondBefore);
}

TEST_F (MatrixView, MissingDisabledOutOfRangeAndMutedCellsAreMarked)
{
    const auto files = loadHits ("view-marks", 4);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_TRUE (juce::File (files[3]).deleteFile());
    processor.setStateInformation (state.getData(), (int) state.getSize());
    open (2);

    // The missing cell in red with a cream cross through its middle.
    auto image = paint();
    EXPECT_TRUE (hasHue (at (image, 3, 0), missingRed));
    const auto middle = cellBounds (3, 0).getCentre().toInt();
    EXPECT_GT (brightness (image.getPixelAt (middle.x, middle.y)), 3 * 170);
    const auto enabled = at (image, 1, 0);

    // Switched off by a double click in manual mapping: shaded, the same hue.
    processor.setSlotMode (0, 1);
    click (cellCentre (1, 0), 0, 2);
    ASSERT_FALSE (cell (1, 0).enabled);
    image = paint();
    const auto disabled = at (image, 1, 0);
    EXPECT_LT (brightness (disabled), brightness (enabled) * 3 / 4);
    EXPECT_GT (brightness (disabled), brightness (cellBackground) + 20);

    // Outside the velocity range a cell is darker still; a muted slot dims everything.
    const auto inRange = at (image, 2, 0);
    processor.setSlotVelocityRange (0, 0.0f, 0.5f);   // layers 0 and 1
    image = paint();
    EXPECT_LT (brightness (at (image, 2, 0)), brightness (inRange) / 2);

    processor.setSlotVelocityRange (0, 0.0f, 1.0f);
    processor.slotMuted[0] = true;
    image = paint();
    EXPECT_LT (brightness (at (image, 2, 0)), brightness (inRange) / 2);
    EXPECT_TRUE (hasHue (at (image, 3, 0), missingRed, 0.05f));
}

TEST_F (MatrixView, FlashesShowOnlyInRangeAndNeverInAMutedSlot)
{
    loadHits ("view-flash", 3);
    auto& e = open (2);
    processor.setSlotVelocityRange (0, 0.0f, 2.0f / 3.0f);   // layers 0 and 1
    const auto resting = paint();

    e.cellFlash[1] = 1.0f;
    e.cellFlash[2] = 1.0f;
    auto image = paint();
    EXPECT_GT (brightness (at (image, 1, 0)), brightness (at (resting, 1, 0)) + 60);
    EXPECT_EQ (at (image, 2, 0), at (resting, 2, 0));

    processor.slotMuted[0] = true;
    e.cellFlash.fill (0.0f);
    const auto mutedResting = paint();
    e.cellFlash[1] = 1.0f;
    image = paint();
    EXPECT_EQ (at (image, 1, 0), at (mutedResting, 1, 0));
}

TEST_F (MatrixView, OutlinesMarkFileDropsCellDragTargetsAndAlt)
{
    loadHits ("view-outline", 2);
    auto& e = open (2);
    const auto grid = e.getMatrixGrid();
    const juce::Point<int> gridEdge (juce::roundToInt (grid.x + 40.0f), juce::roundToInt (grid.y) + 2);
    const auto target = cellBounds (6, 2).reduced (2.0f).toNearestInt();
    const juce::Point<int> targetEdge (target.getCentreX(), target.getY());

    struct Case { const char* what; bool muted, fileDrag, cellDrag, copy, alt; juce::Point<int> where; juce::Colour colour; };
    const Case cases[] = {
        { "files over the matrix", false, true, false, false, false, gridEdge, juce::Colour (0xffd5bf7a) },
        { "a cell dragged onto (6, 3)", false, false, true, false, false, targetEdge, juce::Colour (0xffd5bf7a) },
        { "a cell copied onto (6, 3)", false, false, true, true, false, targetEdge, juce::Colour (0xff8ac4d6) },
        { "Alt over the matrix", false, false, false, false, true, gridEdge, juce::Colour (0xffdd4a4a) },
        { "files over a muted slot with Alt: the Alt outline", true, true, false, false, true, gridEdge, juce::Colour (0xffdd4a4a) },
    };

    for (const auto& c : cases)
    {
        processor.slotMuted[0] = c.muted;
        e.fileDragOverMatrix = c.fileDrag;
        e.cellDragActive = c.cellDrag;
        e.cellDragTarget = { 6, 2 };
        e.cellDragCopy = c.copy;
        e.altOverMatrix = c.alt;
        EXPECT_TRUE (pixelIs (paint(), c.where.x, c.where.y, c.colour, 24)) << c.what;
    }

    // Files over a muted slot draw no outline.
    e.altOverMatrix = false;
    e.fileDragOverMatrix = true;
    const auto muted = paint();
    e.fileDragOverMatrix = false;
    EXPECT_EQ (muted.getPixelAt (gridEdge.x, gridEdge.y), paint().getPixelAt (gridEdge.x, gridEdge.y));
}
