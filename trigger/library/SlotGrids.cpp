/*
 * Answers questions about whole sample grids (which one plays, what is missing, which files it
 * holds) and builds a manual grid from the automatic one. The slot's mode picks the grid, and one
 * index formula then reaches its cells. Nothing here locks or keeps state, so a caller working on
 * a shared slot holds the matrix mutex throughout.
 */
#include "SlotGrids.h"
#include <algorithm>

namespace kestorpad::SlotGrids
{
bool isMissingOrUnloaded (const MatrixCell& cell) noexcept
{
    return cell.occupied && (cell.missing || cell.sample == nullptr);
}

MatrixGrid& activeGrid (SlotState& slot) noexcept
{
    return slot.mode == 1 ? slot.manualCells : slot.autoCells;
}

const MatrixGrid& activeGrid (const SlotState& slot) noexcept
{
    return slot.mode == 1 ? slot.manualCells : slot.autoCells;
}

MatrixCell& cellAt (MatrixGrid& grid, int layer, int roundRobin) noexcept
{
    // Layers run fastest: layer 3 of round robin 2 is 3 + 12 * 2 = 27. The index is not checked
    // here, so arguments must already satisfy isCellInRange.
    return grid[(size_t) (layer + matrixLayerCount * roundRobin)];
}

const MatrixCell& cellAt (const MatrixGrid& grid, int layer, int roundRobin) noexcept
{
    return grid[(size_t) (layer + matrixLayerCount * roundRobin)];
}

bool isCellInRange (int layer, int roundRobin) noexcept
{
    return juce::isPositiveAndBelow (layer, matrixLayerCount) && juce::isPositiveAndBelow (roundRobin, matrixRoundRobinCount);
}

void copyCells (MatrixGrid& target, const MatrixGrid& source)
{
    std::copy (source.begin(), source.end(), target.begin());
}

void moveCells (MatrixGrid& target, MatrixGrid& source) noexcept
{
    std::move (source.begin(), source.end(), target.begin());
}

bool hasMissingCells (const MatrixGrid& grid) noexcept
{
    return std::any_of (grid.begin(), grid.end(), isMissingOrUnloaded);
}

bool hasOccupiedCells (const MatrixGrid& grid) noexcept
{
    return std::any_of (grid.begin(), grid.end(), [] (const MatrixCell& c) { return c.occupied; });
}

int countMissingCells (const MatrixGrid& grid) noexcept
{
    return (int) std::count_if (grid.begin(), grid.end(), isMissingOrUnloaded);
}

std::vector<MatrixCell> collectOccupiedCells (const MatrixGrid& grid)
{
    std::vector<MatrixCell> cells;
    cells.reserve ((size_t) matrixCellCount);
    for (const auto& cell : grid)
        if (cell.occupied)
            cells.push_back (cell);
    return cells;
}

std::vector<juce::String> collectCellPaths (const MatrixGrid& grid)
{
    std::vector<juce::String> paths;
    for (const auto& cell : grid)
        if (cell.occupied && cell.path.isNotEmpty())
            paths.push_back (cell.path);
    // Sorting drops the cell order, so setSlotMode finds two grids equal when they hold the same
    // files in different places.
    std::sort (paths.begin(), paths.end());
    return paths;
}

MatrixGrid buildManualGrid (const MatrixGrid& oldManual, const MatrixGrid& automatic)
{
    MatrixGrid result;

    if (! hasOccupiedCells (oldManual))
    {
        copyCells (result, automatic);
        for (auto& cell : result)
            if (cell.occupied)
                cell.source = manualGridSource;
        return result;
    }

    // A sample leaves this pool once it is placed, so a path that occurs twice can fill two cells.
    auto pool = collectOccupiedCells (automatic);

    // Samples the user already arranged keep their places and enabled flags.
    for (size_t i = 0; i < oldManual.size(); ++i)
    {
        const auto& previous = oldManual[i];
        if (! previous.occupied)
            continue;

        const auto found = std::find_if (pool.begin(), pool.end(),
                                         [&] (const MatrixCell& c) { return c.path.equalsIgnoreCase (previous.path); });
        // The sample is gone from the automatic grid: its old cell stays empty and may take a new
        // one below.
        if (found == pool.end())
            continue;

        // Taken before the erase, which invalidates found.
        result[i] = std::move (*found);
        pool.erase (found);
        result[i].source = manualGridSource;
        result[i].enabled = previous.enabled;
    }

    // New samples go into the first free cells, round robins of layer 0 first.
    auto next = pool.begin();
    // If only round robin 0 of layer 0 is taken, the first new sample lands at round robin 1,
    // index 12. The pool began with at most 60 cells and gave up one for each cell filled, so
    // there is room for the rest.
    for (int layer = 0; layer < matrixLayerCount && next != pool.end(); ++layer)
        for (int roundRobin = 0; roundRobin < matrixRoundRobinCount && next != pool.end(); ++roundRobin)
        {
            auto& cell = cellAt (result, layer, roundRobin);
            if (cell.occupied)
                continue;
            cell = std::move (*next++);
            cell.enabled = true;
            cell.source = manualGridSource;
        }

    return result;
}
} // namespace kestorpad::SlotGrids
