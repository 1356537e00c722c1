#pragma once
#include "SlotState.h"
#include <vector>

namespace kestorpad
{
/** Functions on whole grids, shared by the slot operations, the add-files
    operation and the editor. The caller holds the matrix mutex, or works on
    grids of its own. */
namespace SlotGrids
{
/** Slot arguments out of range name the nearest slot. */
inline int clampSlot (int slot) noexcept { return juce::jlimit (0, slotCount - 1, slot); }

/** Occupied, and flagged missing or without a loaded sample. */
bool isMissingOrUnloaded (const MatrixCell& cell) noexcept;

/** The grid that plays: the manual grid in mode 1, else the automatic one. */
MatrixGrid& activeGrid (SlotState& slot) noexcept;
const MatrixGrid& activeGrid (const SlotState& slot) noexcept;

/** The cell of a layer 0..11 and round robin 0..4. */
MatrixCell& cellAt (MatrixGrid& grid, int layer, int roundRobin) noexcept;
const MatrixCell& cellAt (const MatrixGrid& grid, int layer, int roundRobin) noexcept;
bool isCellInRange (int layer, int roundRobin) noexcept;

/** Copies the 60 cells; the samples are shared, no audio is copied. */
void copyCells (MatrixGrid& target, const MatrixGrid& source);

/** Moves the 60 cells; source is left to be discarded. */
void moveCells (MatrixGrid& target, MatrixGrid& source) noexcept;

bool hasMissingCells (const MatrixGrid& grid) noexcept;
bool hasOccupiedCells (const MatrixGrid& grid) noexcept;
int countMissingCells (const MatrixGrid& grid) noexcept;

/** Copies of the occupied cells (placeholders included) in index order. */
std::vector<MatrixCell> collectOccupiedCells (const MatrixGrid& grid);

/** Non-empty paths of the occupied cells, sorted by code point; duplicates stay. */
std::vector<juce::String> collectCellPaths (const MatrixGrid& grid);

/** The manual grid a slot gets on switching to manual mode: samples already
    arranged by hand keep their places and enabled flags, new ones fill the
    first free cells layer by layer. */
MatrixGrid buildManualGrid (const MatrixGrid& oldManual, const MatrixGrid& automatic);
} // namespace SlotGrids
} // namespace kestorpad
