#pragma once
#include <juce_graphics/juce_graphics.h>

// The one UI-scale helper of Zolvadeck's editor: a fixed 700 x 304 layout drawn,
// laid out and hit-tested at x1, x1.5 or x2.
namespace zolvadeck
{
constexpr int editorBaseWidth = 700;
constexpr int editorBaseHeight = 304;

// A stored scale preset brought into 0..2 (below 0 counts as x1, above 2 as x2).
inline int clampScaleIndex (int index) noexcept { return juce::jlimit (0, 2, index); }

// 1, 1.5 or 2 for the indices 0, 1 and 2; any other index counts as 0.
inline float scaleFactorForIndex (int index) noexcept
{
    return index == 1 ? 1.5f : index == 2 ? 2.0f : 1.0f;
}

// The editor's pixel size at a scale factor: round(700 s) x round(304 s).
inline juce::Point<int> editorPixelSize (float scale) noexcept
{
    return { juce::roundToInt (editorBaseWidth * scale), juce::roundToInt (editorBaseHeight * scale) };
}

// A logical rectangle in pixels: origin rounded down, far edge rounded up.
inline juce::Rectangle<int> scaledRect (juce::Rectangle<float> r, float scale) noexcept
{
    const auto x = (int) std::floor (r.getX() * scale);
    const auto y = (int) std::floor (r.getY() * scale);
    const auto right = (int) std::ceil ((r.getX() + r.getWidth()) * scale);
    const auto bottom = (int) std::ceil ((r.getY() + r.getHeight()) * scale);
    return { x, y, right - x, bottom - y };
}

inline juce::Rectangle<int> scaledRect (juce::Rectangle<int> r, float scale) noexcept
{
    return scaledRect (r.toFloat(), scale);
}

// Half-open containment: left <= x < left + width, top <= y < top + height.
template <typename T>
bool containsPoint (juce::Rectangle<T> r, juce::Point<float> p) noexcept
{
    return (float) r.getX() <= p.x && p.x < (float) (r.getX() + r.getWidth())
        && (float) r.getY() <= p.y && p.y < (float) (r.getY() + r.getHeight());
}

// The rectangle grown by e on every side, its size never below 0.
inline juce::Rectangle<float> expandedBy (juce::Rectangle<int> r, float e) noexcept
{
    return { (float) r.getX() - e, (float) r.getY() - e,
             juce::jmax (0.0f, (float) r.getWidth() + 2.0f * e), juce::jmax (0.0f, (float) r.getHeight() + 2.0f * e) };
}
} // namespace zolvadeck
