#pragma once
#include "MatrixCell.h"
#include <array>
#include <vector>

namespace kestorpad
{
/** 12 velocity layers by 5 round robins; the cell of layer l and round robin r is l + 12 r. */
constexpr int matrixLayerCount = 12;
constexpr int matrixRoundRobinCount = 5;
constexpr int matrixCellCount = matrixLayerCount * matrixRoundRobinCount;
constexpr int slotCount = 4;

using MatrixGrid = std::array<MatrixCell, matrixCellCount>;

/** One undo entry: the slot as it was before a change. Cells share their samples. */
struct SlotSnapshot
{
    MatrixGrid autoCells;
    MatrixGrid manualCells;
    int mode = 0;
    int priority = 0;
};

/** One trigger slot with its automatic and manual grids and its undo history. */
struct SlotState
{
    MatrixGrid autoCells;
    MatrixGrid manualCells;
    int mode = 0;       // 1: the manual grid is active, 0: the automatic grid
    int priority = 0;   // 1 fills round robins first, 0 velocity layers first
    std::vector<SlotSnapshot> undoHistory;   // oldest first, at most 32

    static constexpr int maxUndoEntries = 32;

    /** Appends the slot as it is now to the history, dropping the oldest beyond
        maxUndoEntries. The caller holds the processor's matrix mutex. */
    void pushUndoSnapshot();
};
} // namespace kestorpad
