#pragma once
#include "LayerSet.h"

namespace kestorpad
{
/** Inclusive layer span a slot's velocity range covers. */
struct LayerRange
{
    int low = 0;
    int high = 0;
};

/** Layer selection over a set's filled layers (layers holding at least one
    sample). Every search returns -1 when no filled layer qualifies. */
namespace LayerMap
{
    bool isFilled (const LayerSet& set, int layer) noexcept;

    /** The velocity range (0..1 each) applied to the span from the lowest to the
        highest filled layer, not to all layers. */
    LayerRange getSlotLayerRange (const LayerSet& set, float rangeStart, float rangeEnd) noexcept;

    int findFilledLayerUpward (const LayerSet& set, int low, int high) noexcept;
    int findFilledLayerDownward (const LayerSet& set, int low, int high) noexcept;
    /** Nearest filled layer to target inside low..high; the lower wins a tie. */
    int findNearestFilledLayer (const LayerSet& set, int target, int low, int high) noexcept;

    /** Upward below the range, downward above it, nearest inside it. */
    int chooseFilledLayer (const LayerSet& set, int target, LayerRange range) noexcept;

    /** Matrix row 0..4 a layer's sample came from. */
    int getRoundRobinColumn (const LayerSet& set, int layer, int sampleIndex) noexcept;

    /** Nearest integer, halves to even. */
    int roundHalfEven (double value) noexcept;
} // namespace LayerMap
} // namespace kestorpad
