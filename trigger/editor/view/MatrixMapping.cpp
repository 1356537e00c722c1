/*
 * Translates between pointer positions, matrix columns and the velocity range's 0..1 fractions.
 * projectVelocityRange turns fractions into layers; the bar's hit test and drag take such layers
 * as the shown range, and the drag returns fractions that project back onto the layers it chose.
 * Bar ends and drag boundaries both come from matrixColumnX, so they line up with the drawn
 * columns.
 */
#include "MatrixMapping.h"
#include "EditorScale.h"
#include "SlotState.h"
#include <cmath>

namespace kestorpad
{
namespace
{
float pitchOf (const MatrixGridGeometry& grid) noexcept { return grid.cellWidth + grid.gap; }
} // namespace

float matrixColumnX (const MatrixGridGeometry& grid, int k) noexcept
{
    return grid.x + grid.gap + (float) k * pitchOf (grid);
}

bool findMatrixCellAt (const MatrixGridGeometry& grid, juce::Rectangle<int> area, juce::Point<int> point,
                       int& layer, int& roundRobin) noexcept
{
    layer = -1;
    roundRobin = -1;

    const juce::Rectangle<float> gridBounds (grid.x, grid.y, grid.width, grid.height);
    if (! area.contains (point) || ! gridBounds.contains (point.toFloat()))
        return false;

    const auto columnPitch = grid.cellWidth + grid.gap;
    const auto rowPitch = grid.cellHeight + grid.gap;
    // Offsets count from the first cell's corner, past the outer gap, so a point in that gap is
    // negative and floors to -1.
    const auto dx = (float) point.x - (grid.x + grid.gap);
    const auto dy = (float) point.y - (grid.y + grid.gap);
    const auto column = (int) std::floor (dx / columnPitch);
    const auto row = (int) std::floor (dy / rowPitch);

    if (column < 0 || column >= matrixLayerCount || row < 0 || row >= matrixRoundRobinCount)
        return false;

    const auto inColumn = dx - (float) column * columnPitch;
    const auto inRow = dy - (float) row * rowPitch;
    // With cells 32.4 wide and a pitch of 34.4, an offset of 67 lies 32.6 into column 1 and so in
    // the gap, while 70 lies 1.2 into column 2.
    if (inColumn < 0.0f || inColumn > grid.cellWidth || inRow < 0.0f || inRow > grid.cellHeight)
        return false;

    layer = column;
    roundRobin = row;
    return true;
}

VelocityRangeLayers projectVelocityRange (int firstFilled, int endFilled, float start, float end) noexcept
{
    const auto n = juce::jmax (1, endFilled - firstFilled);
    const auto a = juce::jlimit (0.0f, 1.0f, start);
    const auto b = juce::jlimit (0.0f, 1.0f, end);
    const auto startOffset = juce::jlimit (0, n - 1, juce::roundToInt ((float) n * a));
    // Holding the start to n - 1 leaves room for a later end, so the limits here stay in order.
    // Filled layers 2 up to 10 with fractions 0.25 and 0.5 give offsets 2 and 4, hence layers 4 up
    // to 6.
    const auto endOffset = juce::jlimit (startOffset + 1, n, juce::roundToInt ((float) n * b));
    return { firstFilled + startOffset, firstFilled + endOffset };
}

float velocityRangeBarY (const MatrixGridGeometry& grid, float stroke) noexcept
{
    return (float) juce::roundToInt (grid.y) - stroke / 2.0f;
}

bool hitTestVelocityRangeBar (const MatrixGridGeometry& grid, juce::Rectangle<int> area, float scale,
                              int firstFilled, int endFilled, VelocityRangeLayers shown,
                              juce::Point<float> point, bool& nearStart) noexcept
{
    nearStart = false;

    if (! area.contains (point.toInt()) || endFilled <= firstFilled)
        return false;

    const auto s = clampUiScale (scale);
    // At scale 1 this zone reaches about 2.5 pixels into the top row of cells, so a point there
    // can hit both the bar and a cell.
    const auto top = velocityRangeBarY (grid, uiScaledStroke (scale, 1.0f)) - 5.0f * s;
    const auto left = matrixColumnX (grid, firstFilled) - 6.0f * s;
    const auto right = matrixColumnX (grid, endFilled) + 6.0f * s;

    if (point.x < left || point.x >= right || point.y < top || point.y >= top + 10.0f * s)
        return false;

    nearStart = std::abs (point.x - matrixColumnX (grid, shown.start)) <= std::abs (point.x - matrixColumnX (grid, shown.end));
    return true;
}

std::pair<float, float> dragVelocityRangeEnd (const MatrixGridGeometry& grid, int firstFilled, int endFilled,
                                              VelocityRangeLayers shown, float x, bool startEnd) noexcept
{
    // The nearest layer boundary of the filled span; the lower one wins a tie.
    auto nearest = firstFilled;
    for (int k = firstFilled + 1; k <= endFilled; ++k)
        if (std::abs (x - matrixColumnX (grid, k)) < std::abs (x - matrixColumnX (grid, nearest)))
            nearest = k;

    auto startLayer = shown.start;
    auto endLayer = shown.end;

    // The held end stops one layer short of the other end, which stays where it is.
    if (startEnd)
        startLayer = nearest < firstFilled ? firstFilled : juce::jmin (nearest, juce::jmax (firstFilled, shown.end - 1));
    else
        endLayer = nearest < shown.start + 1 ? shown.start + 1 : juce::jmin (nearest, endFilled);

    // Fractions are relative to the filled span: with layers 2 up to 10 filled, a start at layer 5
    // becomes 3 / 8 = 0.375, which projects back to layer 5.
    const auto n = (float) juce::jmax (1, endFilled - firstFilled);
    const auto a = juce::jlimit (0.0f, 1.0f, (float) (startLayer - firstFilled) / n);
    const auto b = juce::jlimit (0.0f, 1.0f, (float) (endLayer - firstFilled) / n);
    return { juce::jmin (a, b), juce::jmax (a, b) };
}

int flashColumnForLayer (int layer, int layerCount, VelocityRangeLayers range) noexcept
{
    const auto shownColumns = juce::jmin (layerCount, matrixLayerCount);
    auto column = 0;

    if (layerCount >= 2)
        column = juce::roundToInt ((float) layer / (float) (layerCount - 1) * (float) (shownColumns - 1));

    column = shownColumns > 0 ? juce::jlimit (0, shownColumns - 1, column) : 0;

    // The end is exclusive, so a range of 3 up to 7 lights column 6 for layer 10 and column 3 for
    // layer 1.
    const auto last = juce::jmax (range.start, range.end - 1);
    if (column < range.start)
        return range.start;
    return column > last ? last : column;
}
} // namespace kestorpad
