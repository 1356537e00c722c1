#pragma once
// STAND-IN until the matrix geometry lands.
#include <juce_graphics/juce_graphics.h>
namespace kestorpad
{
struct MatrixGridGeometry { float x = 0, y = 0, width = 0, height = 0, cellWidth = 0, cellHeight = 0, gap = 0; };
inline MatrixGridGeometry getMatrixGridGeometry (juce::Rectangle<int> area, float scale)
{
    const auto s = juce::jlimit (1.0f, 2.0f, scale);
    MatrixGridGeometry g;
    g.gap = 2 * s; g.x = (float) area.getX() + 6 * s; g.y = (float) area.getY() + 4 * s;
    g.height = juce::jmax (0.0f, (float) area.getHeight() - 8 * s);
    g.cellHeight = juce::jmax (1.0f, (g.height - 6 * g.gap) / 5);
    g.cellWidth = 1.62f * g.cellHeight;
    g.width = 12 * (g.cellWidth + g.gap) + g.gap;
    const auto available = juce::jmax (1.0f, juce::jmax (0.0f, (float) area.getWidth()) - 6 * s);
    if (g.width > available) { g.cellWidth = juce::jmax (1.0f, (available - 13 * g.gap) / 12); g.width = 12 * (g.cellWidth + g.gap) + g.gap; }
    return g;
}
inline juce::Rectangle<int> getMatrixSidePanelBounds (juce::Rectangle<int> area, float scale)
{
    const auto s = juce::jlimit (1.0f, 2.0f, scale);
    const auto g = getMatrixGridGeometry (area, scale);
    const auto r = [s] (float v) { return juce::roundToInt (v * s); };
    return { juce::roundToInt (g.x + g.width - g.gap) + 2 * r (5) + r (31), area.getY() + r (6),
             juce::jmax (r (40), r (116)), juce::jmax (r (40), area.getHeight() - r (12)) };
}
} // namespace kestorpad
