#include <gtest/gtest.h>
#include "view/MatrixMapping.h"

// The matrix's pointer and column mappings with the layout's own figures:
// at x1 the grid starts at (6, 74) with cells 14.904 x 9.2 and gaps of 2.

using namespace kestorpad;

namespace
{
/** A grid with whole-number edges: column k starts at 2 + 10 k, cells 8 wide. */
MatrixGridGeometry plainGrid()
{
    MatrixGridGeometry grid;
    grid.x = 0.0f;
    grid.y = 10.0f;
    grid.gap = 2.0f;
    grid.cellWidth = 8.0f;
    grid.cellHeight = 6.0f;
    grid.width = 12.0f * 10.0f + 2.0f;
    grid.height = 5.0f * 8.0f + 2.0f;
    return grid;
}

juce::Rectangle<int> matrixAreaAt (float scale)
{
    const auto unit = [scale] (int v) { return juce::roundToInt ((float) v * scale); };
    return { 0, unit (70), juce::roundToInt (700.0f * scale), unit (66) };
}
} // namespace

TEST (MatrixMapping, CellHitTestFindsCellsAndMissesGapsAndOutside)
{
    struct Case { float scale; juce::Point<int> point; int layer, roundRobin; };
    const Case cases[] = {
        { 1.0f, { 8, 76 }, 0, 0 },       // the first cell's top-left pixel
        { 1.0f, { 22, 85 }, 0, 0 },
        { 1.0f, { 23, 80 }, -1, -1 },    // 15 px into the column: the gap
        { 1.0f, { 24, 80 }, -1, -1 },
        { 1.0f, { 25, 80 }, 1, 0 },
        { 1.0f, { 10, 86 }, -1, -1 },    // row gap
        { 1.0f, { 10, 87 }, -1, -1 },
        { 1.0f, { 10, 88 }, 0, 1 },
        { 1.0f, { 200, 125 }, 11, 4 },
        { 1.0f, { 209, 125 }, -1, -1 },  // right of the last cell
        { 1.0f, { 7, 80 }, -1, -1 },     // inside the grid's margin
        { 1.0f, { 300, 100 }, -1, -1 },  // right of the grid
        { 1.5f, { 150, 137 }, 5, 1 },
        { 2.0f, { 130, 205 }, 3, 2 },
        { 2.0f, { 16, 152 }, 0, 0 },
        { 2.0f, { 15, 152 }, -1, -1 },
    };

    for (const auto& c : cases)
    {
        const auto area = matrixAreaAt (c.scale);
        int layer = 99, roundRobin = 99;
        const auto hit = findMatrixCellAt (getMatrixGridGeometry (area, c.scale), area, c.point, layer, roundRobin);
        EXPECT_EQ (hit, c.layer >= 0) << c.scale << " " << c.point.toString();
        EXPECT_EQ (layer, c.layer) << c.scale << " " << c.point.toString();
        EXPECT_EQ (roundRobin, c.roundRobin) << c.scale << " " << c.point.toString();
    }

    // A cell outside the area given counts as no cell.
    int layer = 0, roundRobin = 0;
    EXPECT_FALSE (findMatrixCellAt (getMatrixGridGeometry (matrixAreaAt (1.0f), 1.0f), { 0, 70, 20, 66 }, { 25, 80 }, layer, roundRobin));
}

TEST (MatrixMapping, VelocityRangeProjectsOntoTheFilledLayers)
{
    struct Case { int first, end; float start, stop; int startLayer, endLayer; };
    const Case cases[] = {
        { 0, 12, 0.0f, 1.0f, 0, 12 },
        { 2, 5, 0.0f, 1.0f, 2, 5 },          // 0..1 covers whichever layers are filled
        { 2, 5, 0.5f, 0.5f, 4, 5 },          // 1.5 rounds to 2; at least one layer
        { 0, 4, 0.5f, 0.5f, 2, 3 },
        { 7, 8, 0.3f, 0.6f, 7, 8 },          // one filled layer
        { 0, 12, 1.0f, 1.0f, 11, 12 },
        { 0, 12, 0.125f, 0.875f, 2, 10 },    // 1.5 -> 2 and 10.5 -> 10: halves to even
        { 0, 12, -2.0f, 9.0f, 0, 12 },       // clamped
    };

    for (const auto& c : cases)
    {
        const auto layers = projectVelocityRange (c.first, c.end, c.start, c.stop);
        EXPECT_EQ (layers.start, c.startLayer) << c.first << ".." << c.end << " " << c.start << ", " << c.stop;
        EXPECT_EQ (layers.end, c.endLayer) << c.first << ".." << c.end << " " << c.start << ", " << c.stop;
    }
}

TEST (MatrixMapping, VelocityRangeBarZoneAndNearerEnd)
{
    // x1: the bar lies at 73.5; the zone is x 2..216.848 and y 68.5..78.5 (inside the area from 70).
    const auto area = matrixAreaAt (1.0f);
    const auto grid = getMatrixGridGeometry (area, 1.0f);
    struct Case { juce::Point<float> point; bool hit, nearStart; };
    const Case cases[] = {
        { { 100, 73 }, true, true },
        { { 150, 73 }, true, false },
        { { 2, 73 }, true, true },
        { { 1, 73 }, false, false },
        { { 216, 73 }, true, false },
        { { 217, 73 }, false, false },
        { { 100, 78 }, true, true },
        { { 100, 79 }, false, false },
        { { 100, 69 }, false, false },   // above the matrix area
    };

    for (const auto& c : cases)
    {
        bool nearStart = ! c.nearStart;
        EXPECT_EQ (hitTestVelocityRangeBar (grid, area, 1.0f, 0, 12, { 0, 12 }, c.point, nearStart), c.hit) << c.point.toString();
        EXPECT_EQ (nearStart, c.nearStart) << c.point.toString();
    }

    bool nearStart = true;
    EXPECT_FALSE (hitTestVelocityRangeBar (grid, area, 1.0f, 0, 0, { 0, 12 }, { 100, 73 }, nearStart));   // empty slot

    // Midway between the two ends the start wins.
    const auto plain = plainGrid();
    EXPECT_TRUE (hitTestVelocityRangeBar (plain, { 0, 0, 200, 60 }, 1.0f, 0, 12, { 0, 2 }, { 12.0f, 12.0f }, nearStart));
    EXPECT_TRUE (nearStart);
    EXPECT_TRUE (hitTestVelocityRangeBar (plain, { 0, 0, 200, 60 }, 1.0f, 0, 12, { 0, 2 }, { 12.5f, 12.0f }, nearStart));
    EXPECT_FALSE (nearStart);
}

TEST (MatrixMapping, RangeDragsSnapToBoundariesAndNeverCross)
{
    // Boundaries at 2 + 10 k; filled layers 2..5 (n = 4).
    const auto grid = plainGrid();
    struct Case { VelocityRangeLayers shown; float x; bool startEnd; float start, end; };
    const Case cases[] = {
        { { 2, 6 }, 33.0f, true, 0.25f, 1.0f },    // nearest boundary 3
        { { 2, 6 }, 0.0f, true, 0.0f, 1.0f },      // left of the span: its first boundary
        { { 2, 6 }, 100.0f, true, 0.75f, 1.0f },   // the start stops one layer before the end
        { { 4, 6 }, 0.0f, false, 0.5f, 0.75f },    // the end stops one layer after the start
        { { 2, 6 }, 37.0f, false, 0.0f, 0.25f },   // between 3 and 4: the lower boundary wins
        { { 2, 4 }, 100.0f, false, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto range = dragVelocityRangeEnd (grid, 2, 6, c.shown, c.x, c.startEnd);
        EXPECT_FLOAT_EQ (range.first, c.start) << c.x << (c.startEnd ? " start" : " end");
        EXPECT_FLOAT_EQ (range.second, c.end) << c.x << (c.startEnd ? " start" : " end");
    }
}

TEST (MatrixMapping, HitLayersMapToColumnsInsideTheRange)
{
    struct Case { int layer, layerCount; VelocityRangeLayers range; int column; };
    const Case cases[] = {
        { 7, 12, { 0, 12 }, 7 },     // twelve layers: the layer itself
        { 0, 12, { 0, 12 }, 0 },
        { 200, 12, { 0, 12 }, 11 },
        { 7, 0, { 0, 12 }, 0 },      // an empty slot
        { 3, 1, { 0, 12 }, 0 },
        { 1, 12, { 3, 8 }, 3 },      // below the range: its first column
        { 10, 12, { 3, 8 }, 7 },     // above: its last column
        { 5, 12, { 3, 8 }, 5 },
        { 9, 12, { 5, 6 }, 5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (flashColumnForLayer (c.layer, c.layerCount, c.range), c.column)
            << c.layer << " of " << c.layerCount << " in " << c.range.start << ".." << c.range.end;
}
