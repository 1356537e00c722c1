#pragma once
#include "MatrixGeometry.h"
#include <utility>

// Where the pointer is on the sample matrix, and how the velocity range and
// detected hits map onto its columns. Pure functions of the grid geometry.

namespace kestorpad
{
/** The layers that the active slot's velocity range covers: start up to, not including, end. */
struct VelocityRangeLayers
{
    int start = 0;
    int end = 12;

    bool contains (int layer) const noexcept { return start <= layer && layer < end; }
    bool operator== (const VelocityRangeLayers& other) const noexcept { return start == other.start && end == other.end; }
};

/** x of the left edge of column k; k = 12 is one pitch right of the last column's left edge. */
float matrixColumnX (const MatrixGridGeometry& grid, int k) noexcept;

/** The cell under a point that lies inside area and on the grid; gaps between
    cells hit nothing. layer and roundRobin are -1 on a miss. */
bool findMatrixCellAt (const MatrixGridGeometry& grid, juce::Rectangle<int> area, juce::Point<int> point,
                       int& layer, int& roundRobin) noexcept;

/** The slot's range floats (0..1) projected onto its filled layers first up to end:
    at least one layer, and 0..1 covers every filled layer. */
VelocityRangeLayers projectVelocityRange (int firstFilled, int endFilled, float start, float end) noexcept;

/** The height of the velocity-range bar: round(grid y) - stroke / 2. */
float velocityRangeBarY (const MatrixGridGeometry& grid, float stroke) noexcept;

/** Whether a point inside area is on the bar over the filled layers (6 units
    beyond its ends, 5 above and below it); nearStart tells which end is nearer,
    ties going to the start. */
bool hitTestVelocityRangeBar (const MatrixGridGeometry& grid, juce::Rectangle<int> area, float scale,
                              int firstFilled, int endFilled, VelocityRangeLayers shown,
                              juce::Point<float> point, bool& nearStart) noexcept;

/** The range floats {start, end} after moving the held end to the layer boundary
    nearest to x: the ends never cross, so at least one layer stays in range. */
std::pair<float, float> dragVelocityRangeEnd (const MatrixGridGeometry& grid, int firstFilled, int endFilled,
                                              VelocityRangeLayers shown, float x, bool startEnd) noexcept;

/** The column a detected hit of this layer lights, with the matrix's layer
    count (12, or 0 for an empty slot), clamped into the velocity range. */
int flashColumnForLayer (int layer, int layerCount, VelocityRangeLayers range) noexcept;
} // namespace kestorpad
