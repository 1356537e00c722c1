#pragma once
#include "LayerSet.h"
#include "SlotState.h"
#include <array>
#include <memory>

namespace kestorpad
{
/** Turns a slot's active grid into an immutable playback view. Runs on the
    message or host thread with the matrix mutex held by the caller; the audio
    copies are paid for here so the audio thread never touches the cells. */
class LayerSetBuilder
{
public:
    using SlotSets = std::array<std::unique_ptr<LayerSet>, slotCount>;

    /** Playable: occupied, enabled and holding a loaded sample. */
    static bool isPlayable (const MatrixCell& cell) noexcept;

    /** The grid that plays: the manual grid in mode 1, else the automatic one. */
    static const MatrixGrid& activeGrid (const SlotState& slot) noexcept;

    /** A new set from the grid, or null when no cell of it is playable. */
    static std::unique_ptr<LayerSet> build (const MatrixGrid& grid);

    /** One set per slot, from each slot's active grid. */
    static SlotSets buildAll (const SlotState* slots, int numSlots = slotCount);

    /** Distinct paths (first letter case wins) of the grid's loaded cells in index
        order, enabled or not: the files a new preparation decodes again. */
    static juce::StringArray collectLoadedPaths (const MatrixGrid& grid);
};
} // namespace kestorpad
