/*
 * Fits the grid to an area by height first and narrows its cells only if the width runs short. The
 * side panel is placed from the finished grid, so it moves with the grid's right edge.
 */
#include "MatrixGeometry.h"
#include "EditorScale.h"

namespace kestorpad
{
MatrixGridGeometry getMatrixGridGeometry (juce::Rectangle<int> area, float scale)
{
    const auto s = clampUiScale (scale);
    MatrixGridGeometry g;
    g.gap = 2.0f * s;
    g.x = (float) area.getX() + 6.0f * s;
    g.y = (float) area.getY() + 4.0f * s;
    g.height = juce::jmax (0.0f, (float) area.getHeight() - 8.0f * s);
    // At scale 1 an area 120 high gives a grid of 112 and cells of (112 - 12) / 5 = 20 by 32.4.
    g.cellHeight = juce::jmax (1.0f, (g.height - 6.0f * g.gap) / 5.0f);
    g.cellWidth = 1.62f * g.cellHeight;
    g.width = 12.0f * (g.cellWidth + g.gap) + g.gap;

    const auto available = juce::jmax (1.0f, (float) juce::jmax (0, area.getWidth()) - 6.0f * s);

    if (g.width > available)
    {
        // An available width of 386 gives (386 - 26) / 12 = 30 per cell, and the grid is then
        // exactly 386 wide.
        g.cellWidth = juce::jmax (1.0f, (available - 13.0f * g.gap) / 12.0f);
        g.width = 12.0f * (g.cellWidth + g.gap) + g.gap;
    }

    return g;
}

juce::Rectangle<int> getMatrixSidePanelBounds (juce::Rectangle<int> area, float scale)
{
    const auto g = getMatrixGridGeometry (area, scale);
    const auto s = clampUiScale (scale);
    const auto r = [s] (float v) { return juce::roundToInt (v * s); };

    return { juce::roundToInt (g.x + g.width - g.gap) + 2 * r (5.0f) + r (31.0f),
             area.getY() + r (6.0f),
             juce::jmax (r (40.0f), r (116.0f)),
             juce::jmax (r (40.0f), area.getHeight() - r (12.0f)) };
}
} // namespace kestorpad
