/*
 * Compares what an area of the face last showed with what it would show now, so that the tick can
 * skip unchanged areas. The comparisons are exact and field by field, so a field added to a struct
 * must be added here too, or its changes will not be painted. The take grid is compared in three
 * parts, which allows single cells to be repainted.
 */
#include "EditorDrawnState.h"
#include <tuple>

namespace zolvadeck::drawn
{
bool LearnPanel::operator== (const LearnPanel& o) const noexcept
{
    // std::tie compares through references, so neither the name strings nor the 192 trace values
    // are copied.
    return std::tie (slot, learning, learned, secondsLeft, floorDb, progress, glow, shhhAlpha, floorFlash, warningFlash,
                     traceEmpty, traceActive, traceFromPreview, traceSlot, trace)
           == std::tie (o.slot, o.learning, o.learned, o.secondsLeft, o.floorDb, o.progress, o.glow, o.shhhAlpha,
                        o.floorFlash, o.warningFlash, o.traceEmpty, o.traceActive, o.traceFromPreview, o.traceSlot,
                        o.trace);
}

bool ValueBoxes::operator== (const ValueBoxes& o) const noexcept
{
    return values == o.values && hovered == o.hovered;
}

bool SlotCard::operator== (const SlotCard& o) const noexcept
{
    return std::tie (hasInput, active, stereo, isLead, solo, muted, outputGainDb, selectAmount, name)
           == std::tie (o.hasInput, o.active, o.stereo, o.isLead, o.solo, o.muted, o.outputGainDb, o.selectAmount,
                        o.name);
}

bool SlotStrip::operator== (const SlotStrip& o) const noexcept
{
    return std::tie (cards, selected, renaming, anyTakes) == std::tie (o.cards, o.selected, o.renaming, o.anyTakes);
}

bool Meter::operator== (const Meter& o) const noexcept
{
    return levelDb == o.levelDb && peakDb == o.peakDb;
}

bool Cell::operator== (const Cell& o) const noexcept
{
    return std::tie (hasAudio, previousHasAudio, peak, previousPeak, flash)
           == std::tie (o.hasAudio, o.previousHasAudio, o.peak, o.previousPeak, o.flash);
}

bool TakeGrid::sameFrame (const TakeGrid& o) const noexcept
{
    // The elapsed time counts, so a running switch repaints the whole grid on every tick. Cells
    // and pulse are left to the two methods below.
    return std::tie (anyInput, listening, columns, rows, current, previous, currentActive, previousActive,
                     currentGainDb, previousGainDb, switching, switchElapsedMs)
           == std::tie (o.anyInput, o.listening, o.columns, o.rows, o.current, o.previous, o.currentActive,
                        o.previousActive, o.currentGainDb, o.previousGainDb, o.switching, o.switchElapsedMs);
}

bool TakeGrid::samePulse (const TakeGrid& o) const noexcept
{
    // The phase is part of the comparison, so a pulse that stays on one cell still differs while
    // it breathes.
    return std::tie (pulseColumn, pulseRow, pulsePhase) == std::tie (o.pulseColumn, o.pulseRow, o.pulsePhase);
}

std::bitset<cellCount> TakeGrid::changedCells (const TakeGrid& o) const noexcept
{
    // Bit i belongs to the cell at row x 12 + column: a change in row 2, column 3 sets bit 27. No
    // bit set means that no cell needs painting.
    std::bitset<cellCount> changed;
    for (size_t i = 0; i < cells.size(); ++i)
        changed[i] = cells[i] != o.cells[i];
    return changed;
}
} // namespace zolvadeck::drawn
