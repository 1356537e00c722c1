#pragma once
#include <juce_graphics/juce_graphics.h>

namespace kestorpad
{
/** The 12 x 5 sample matrix inside its area, in editor pixels. */
struct MatrixGridGeometry
{
    float x = 0, y = 0;                       // top-left corner of the grid
    float width = 0, height = 0;              // 12 columns and 13 gaps across, 5 rows and 6 gaps down
    float cellWidth = 0, cellHeight = 0;
    float gap = 0;                            // between cells and around the grid
};

/** Cells 1.62 times as wide as high; when twelve of them do not fit the area's
    width (less a 6-unit margin) they get narrower, never lower. */
MatrixGridGeometry getMatrixGridGeometry (juce::Rectangle<int> area, float scale);

/** The panel right of the grid and its button column (the velocity curve's place). */
juce::Rectangle<int> getMatrixSidePanelBounds (juce::Rectangle<int> area, float scale);
} // namespace kestorpad
