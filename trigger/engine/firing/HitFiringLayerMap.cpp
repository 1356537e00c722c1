/*
 * Finds a playable layer in a set where some layers may hold no samples. getSlotLayerRange() turns
 * a slot's two fractions into a span of layers, and chooseFilledLayer() then searches that span
 * from its lower end, its upper end or the target outward. The functions keep no state and clamp
 * their bounds to the set's current layer count.
 */
#include "HitFiringLayerMap.h"
#include <algorithm>
#include <cfenv>
#include <cmath>

namespace kestorpad::LayerMap
{
namespace
{
int layerCount (const LayerSet& set) noexcept { return (int) set.layers.size(); }
} // namespace

int roundHalfEven (double value) noexcept
{
    return (int) std::nearbyint (value);   // the default rounding mode is to nearest, ties to even
}

bool isFilled (const LayerSet& set, int layer) noexcept
{
    return juce::isPositiveAndBelow (layer, layerCount (set)) && ! set.layers[(size_t) layer].samples.empty();
}

// With 12 layers of which 2 to 9 are the outermost filled ones, the span is 8; fractions 0.25 and
// 0.75 give offsets 2 and 6, hence layers 4..7. If nothing is filled the span covers the whole
// set, and an empty set yields 0..0.
LayerRange getSlotLayerRange (const LayerSet& set, float rangeStart, float rangeEnd) noexcept
{
    const int n = std::max (1, layerCount (set));
    int first = -1, last = -1;
    for (int layer = 0; layer < n; ++layer)
        if (isFilled (set, layer))
        {
            if (first < 0)
                first = layer;
            last = layer;
        }

    const int top = first < 0 ? n : last + 1;
    first = juce::jlimit (0, n - 1, std::max (first, 0));
    const int span = std::max (1, juce::jlimit (first + 1, n, top) - first);

    const auto rs = juce::jlimit (0.0f, 1.0f, rangeStart);
    const auto re = juce::jlimit (0.0f, 1.0f, rangeEnd);
    const int u = roundHalfEven ((double) ((float) span * rs));
    const int lowOffset = u >= 0 ? std::min (span - 1, u) : 0;
    const int w = roundHalfEven ((double) ((float) span * re));
    // Keeps at least one layer in the range even if the end lies at or below the start: span 8
    // with 0.75 and 0.25 leaves just offset 6.
    const int highCount = w < lowOffset + 1 ? lowOffset + 1 : std::min (w, span);
    return { first + lowOffset, first + highCount - 1 };
}

// The end is never below the start, so at least one index is tested. For an empty set that is 0,
// which isFilled() rejects.
int findFilledLayerUpward (const LayerSet& set, int low, int high) noexcept
{
    const int top = layerCount (set) - 1;
    const int start = juce::jlimit (0, std::max (0, top), low);
    const int end = std::max (start, std::min (high, top));
    for (int layer = start; layer <= end; ++layer)
        if (isFilled (set, layer))
            return layer;
    return -1;
}

int findFilledLayerDownward (const LayerSet& set, int low, int high) noexcept
{
    const int top = layerCount (set) - 1;
    const int bottom = juce::jlimit (0, std::max (0, top), low);
    const int start = std::max (bottom, std::min (high, top));
    for (int layer = start; layer >= bottom; --layer)
        if (isFilled (set, layer))
            return layer;
    return -1;
}

int findNearestFilledLayer (const LayerSet& set, int target, int low, int high) noexcept
{
    const int top = std::max (0, layerCount (set) - 1);
    const int f = juce::jlimit (0, top, low);
    const int g = juce::jlimit (f, top, high);
    const int t = juce::jlimit (f, g, target);
    if (isFilled (set, t))
        return t;
    for (int h = 1; t - h >= f || t + h <= g; ++h)
    {
        if (t - h >= f && isFilled (set, t - h))
            return t - h;
        if (t + h <= g && isFilled (set, t + h))
            return t + h;
    }
    return -1;
}

// A target on or beyond an edge has candidates on one side only, so a one-way scan is enough. A
// single-layer range takes the first branch whatever the target.
int chooseFilledLayer (const LayerSet& set, int target, LayerRange range) noexcept
{
    if (target <= range.low || range.high <= range.low)
        return findFilledLayerUpward (set, range.low, range.high);
    if (target >= range.high)
        return findFilledLayerDownward (set, range.low, range.high);
    return findNearestFilledLayer (set, target, range.low, range.high);
}

int getRoundRobinColumn (const LayerSet& set, int layer, int sampleIndex) noexcept
{
    int column = sampleIndex;
    if (juce::isPositiveAndBelow (layer, layerCount (set)))
    {
        const auto& columns = set.layers[(size_t) layer].roundRobinColumns;
        if (juce::isPositiveAndBelow (sampleIndex, (int) columns.size()))
            column = columns[(size_t) sampleIndex];
    }
    return juce::jlimit (0, 4, column);
}
} // namespace kestorpad::LayerMap
