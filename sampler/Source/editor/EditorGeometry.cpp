/*
 * Works out where things fall inside rectangles of logical canvas units: the cells of the take
 * grid, the parts of a value box and the sign above the learn button. The functions keep no state,
 * so a grid description built once can serve both drawing and hit tests.
 */
#include "EditorGeometry.h"
#include "EditorScale.h"

namespace zolvadeck::layout
{
TakeGridGeometry takeGridGeometry (juce::Rectangle<float> area) noexcept
{
    TakeGridGeometry g;
    g.area = area;
    // 4 units of gap at the design width of 532.
    g.gap = juce::jmax (area.getWidth() / 532.0f * 4.0f, 1.0f);
    // Twelve columns leave eleven gaps between them: at width 532 the gap is 4 and a cell is (532
    // - 44) / 12, about 40.7 wide.
    g.cellWidth = (area.getWidth() - 11.0f * g.gap) / 12.0f;
    g.cellHeight = (area.getHeight() - 4.0f * g.gap) / 5.0f;
    g.lineWidth = juce::jmax (0.035f * g.cellHeight, 1.0f);
    return g;
}

std::optional<CellAddress> cellAt (const TakeGridGeometry& g, int columns, int rows, juce::Point<float> p) noexcept
{
    for (int row = 0; row < juce::jmin (rows, 5); ++row)
        for (int column = 0; column < juce::jmin (columns, 12); ++column)
        {
            const auto c = g.cell (column, row);
            // Right and bottom edges are excluded, so a point there counts as gap.
            if (c.getX() <= p.x && p.x < c.getRight() && c.getY() <= p.y && p.y < c.getBottom())
                return CellAddress { column, row };
        }
    return std::nullopt;
}

ValueBoxPart valueBoxPartAt (Rect box, juce::Point<float> p) noexcept
{
    if (! containsPoint (box, p))
        return ValueBoxPart::outside;

    const auto x = (float) box.getX(), w = (float) box.getWidth();
    // For a box at x 7 and 68 wide, stepping down ends at 28.76 and stepping up starts past 53.24.
    if (p.x < x + 0.32f * w)
        return ValueBoxPart::decrement;
    if (p.x > x + w - 0.32f * w)
        return ValueBoxPart::increment;
    return ValueBoxPart::middle;
}

int steppedValue (ValueBoxPart part, int value, int step, int minimum, int maximum) noexcept
{
    if (part == ValueBoxPart::decrement)
        return juce::jmax (minimum, value - step);
    if (part == ValueBoxPart::increment)
        return juce::jmin (maximum, value + step);
    return value;
}

LearnSign learnSign (Rect panel, Rect button) noexcept
{
    LearnSign s;
    s.top = (float) panel.getY() + 2.0f;
    s.height = (float) (button.getY() - panel.getY() - 4);
    s.width = 1.1f * (float) button.getWidth();
    // With the button at x 335 and 48 wide, the sign runs from 332.6 to 385.4.
    s.left = (float) (button.getX() + button.getWidth() / 2) - 0.55f * (float) button.getWidth();
    return s;
}
} // namespace zolvadeck::layout
