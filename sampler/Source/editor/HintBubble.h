#pragma once
#include <juce_graphics/juce_graphics.h>

// Where the hint bubble goes on the 700 x 304 canvas. Pure, so its flips and
// clamps are tested as numbers.
namespace zolvadeck::hints
{
constexpr int bubbleWidth = 238, bubbleHeight = 40;

// Below right of the mouse; to its left or above it where it would pass the
// right (694) or bottom (298) margin; then held 6 units inside every edge.
inline juce::Rectangle<int> bubbleBounds (juce::Point<float> mouse) noexcept
{
    auto x = juce::roundToInt (mouse.x + 12.0f);
    auto y = juce::roundToInt (mouse.y + 12.0f);
    if (x + bubbleWidth > 694)
        x = juce::roundToInt (mouse.x - (float) bubbleWidth - 12.0f);
    if (y + bubbleHeight > 298)
        y = juce::roundToInt (mouse.y - (float) bubbleHeight - 12.0f);
    return { juce::jlimit (6, 456, x), juce::jlimit (6, 258, y), bubbleWidth, bubbleHeight };
}
} // namespace zolvadeck::hints
