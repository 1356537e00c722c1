#pragma once
#include "EditorGeometry.h"

// How far each piece of Zolvadeck's face reaches when drawn: its shapes,
// strokes, glows and shadows, in logical units. The tick repaints these areas
// when a piece changes, and paint skips a piece whose area the clip misses, so
// both must cover every pixel the piece can touch. Pure, tested as numbers.
namespace zolvadeck::layout
{
using Area = juce::Rectangle<float>;

// The three value boxes, as their hover repaints them.
Area valueBoxesExtent() noexcept;
Area valueBoxExtent (Rect box) noexcept;

// A card's body and contents (slot 0..4).
Area slotCardExtent (int slot) noexcept;
// A selection outline that joins the card to the meter column, with its stroke.
Area slotOutlineExtent (int slot) noexcept;
// The LED meter: drawn clipped to the shared column.
Area slotMeterExtent() noexcept;
// Cards, outlines and the meter column together.
Area slotStripExtent() noexcept;

// A take-grid cell with its preview flash's glow.
Area takeCellExtent (const TakeGridGeometry&, int column, int row) noexcept;
// The pulse of the cell the next hit fills, at its widest, with its shadow.
Area nextCellPulseExtent (const TakeGridGeometry&, int column, int row) noexcept;
// The red frame drawn around the grid while listening.
Area listeningFrameExtent (Rect gridArea) noexcept;
// Everything the grid can draw: cells, frame and a pulse on any cell.
Area takeGridExtent (Rect gridArea) noexcept;

// The hint bubble with its outline.
Area hintBubbleExtent (Rect bubble) noexcept;
} // namespace zolvadeck::layout
