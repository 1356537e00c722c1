/*
 * Checks the pure layout functions that place the matrix grid and its side panel inside an area at
 * a UI scale. The grid has twelve layers across and five round robins down, with a gap before,
 * between and after the cells. Height decides first: a cell's preferred width is 1.62 times its
 * height, and it narrows only when twelve do not fit.
 */
#include <gtest/gtest.h>
#include "view/MatrixGeometry.h"

using namespace kestorpad;

TEST (MatrixGeometry, TwelveCellsNarrowToFitButNeverLower)
{
    const auto g = getMatrixGridGeometry ({ 0, 0, 700, 400 }, 1.0f);
    EXPECT_FLOAT_EQ (g.gap, 2.0f);
    EXPECT_FLOAT_EQ (g.x, 6.0f);
    EXPECT_FLOAT_EQ (g.y, 4.0f);
    EXPECT_FLOAT_EQ (g.height, 392.0f);
    // Five cells share the height left by six gaps: (392 - 6 * 2) / 5 = 76.
    EXPECT_FLOAT_EQ (g.cellHeight, 76.0f);
    // The width left of x = 6 onwards is 694, and thirteen gaps take 26 of it, which leaves 668
    // for twelve cells.
    EXPECT_NEAR (g.cellWidth, 668.0f / 12.0f, 1.0e-4f);   // 123.12 would not fit into 694
    EXPECT_NEAR (g.width, 694.0f, 1.0e-3f);
}

TEST (MatrixGeometry, TheEditorsMatrixStripAtEachScale)
{
    struct Case
    {
        juce::Rectangle<int> area;
        float scale;
        float x, y, cellWidth, cellHeight, width;
        juce::Rectangle<int> sidePanel;
    };
    // At scale 1 the strip's 66 pixels lose 4 at the top and bottom, then six gaps: (58 - 12) / 5
    // = 9.2.
    const Case cases[] = {
        // The matrix strip of the 700 x 400 layout: the velocity curve sits at (250, 76, 116, 54).
        { { 0, 70, 700, 66 }, 1.0f, 6.0f, 74.0f, 1.62f * 9.2f, 9.2f, 12.0f * (1.62f * 9.2f + 2.0f) + 2.0f, { 250, 76, 116, 54 } },
        // 1050 x 600: R(5) = 8 and R(31) = 46 at 1.5 (halves to even).
        { { 0, 105, 1050, 99 }, 1.5f, 9.0f, 111.0f, 1.62f * 13.8f, 13.8f, 12.0f * (1.62f * 13.8f + 3.0f) + 3.0f, { 375, 114, 174, 81 } },
        { { 0, 140, 1400, 132 }, 2.0f, 12.0f, 148.0f, 1.62f * 18.4f, 18.4f, 12.0f * (1.62f * 18.4f + 4.0f) + 4.0f, { 500, 152, 232, 108 } },
        // A scale outside 1..2 counts as its nearest end.
        { { 0, 70, 700, 66 }, 0.5f, 6.0f, 74.0f, 1.62f * 9.2f, 9.2f, 12.0f * (1.62f * 9.2f + 2.0f) + 2.0f, { 250, 76, 116, 54 } },
    };

    for (const auto& c : cases)
    {
        const auto g = getMatrixGridGeometry (c.area, c.scale);
        EXPECT_FLOAT_EQ (g.x, c.x) << c.scale;
        EXPECT_FLOAT_EQ (g.y, c.y) << c.scale;
        EXPECT_NEAR (g.cellHeight, c.cellHeight, 1.0e-4f) << c.scale;
        EXPECT_NEAR (g.cellWidth, c.cellWidth, 1.0e-4f) << c.scale;
        EXPECT_NEAR (g.width, c.width, 1.0e-3f) << c.scale;
        EXPECT_EQ (getMatrixSidePanelBounds (c.area, c.scale), c.sidePanel) << c.scale;
    }
}

TEST (MatrixGeometry, DegenerateAreasKeepCellsAtLeastOnePixel)
{
    const auto g = getMatrixGridGeometry ({ 10, 20, 0, 0 }, 1.0f);
    // Without the clamps the margins and gaps would make these sizes negative. The side panel
    // likewise keeps its full width and a minimum height of 40.
    EXPECT_FLOAT_EQ (g.height, 0.0f);
    EXPECT_FLOAT_EQ (g.cellHeight, 1.0f);
    EXPECT_FLOAT_EQ (g.cellWidth, 1.0f);

    const auto panel = getMatrixSidePanelBounds ({ 0, 0, 0, 0 }, 1.0f);
    EXPECT_EQ (panel.getWidth(), 116);
    EXPECT_EQ (panel.getHeight(), 40);
}
