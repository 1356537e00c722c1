#pragma once
#include <juce_graphics/juce_graphics.h>
#include <optional>

// Where things are on Zolvadeck's 700 x 304 logical canvas. Pure: no component,
// no processor, so the figures are tested as numbers.
namespace zolvadeck::layout
{
using Rect = juce::Rectangle<int>;

const Rect logo { 24, 12, 144, 43 };
const Rect learnPanel { 251, 11, 217, 48 };
const Rect learnButton { learnPanel.getX() + 84, 45, 48, 10 };
const Rect content { 0, 69, 700, 205 };
const Rect matrix { 161, 76, 529, 191 };
const Rect helpButton { 661, 283, 14, 14 };
const Rect uiScaleButton { 679, 283, 14, 14 };
const Rect retriggerBox { 7, 154, 68, 35 };
const Rect velocityBox { 7, 193, 68, 35 };
const Rect roundRobinBox { 7, 232, 68, 35 };

// Header buttons.
const Rect listenButton { 7, 76, 68, 35 };
const Rect clearButton { 7, 115, 68, 35 };
const Rect rightHeaderButton { 612, 23, 64, 28 };   // SETTINGS, or EXPORT without SETTINGS
const Rect exportBesideSettings { 540, 23, 64, 28 };
const Rect presetButton { 275, 283, 150, 14 };

constexpr int slotRowPitch = 39;

// The rectangles of one slot row of the strip (slot 0..4).
struct SlotRow
{
    Rect card, name, leadMarker, solo, mute, outputGain, meter;
};

inline SlotRow slotRow (int slot) noexcept
{
    const int dy = slotRowPitch * slot;
    const int top = content.getY() + 7;
    return { { 79, top + dy, 62, 35 },
             { 82, top + 13 + dy, 52, 9 },
             { 96, top + 3 + dy, 8, 8 },
             { 118, top + 3 + dy, 8, 8 },
             { 128, top + 3 + dy, 8, 8 },
             { 96, top + 24 + dy, 40, 8 },
             { 145, top, 10, content.getHeight() - 14 } };
}

// The rename field over a slot card: (card x, card y + 9, max(3 card width, 180), 24).
inline Rect renameField (int slot) noexcept
{
    const auto card = slotRow (slot).card;
    return { card.getX(), card.getY() + 9, juce::jmax (3 * card.getWidth(), 180), 24 };
}

// The take grid's cells: 12 columns by 5 rows inside an area.
struct TakeGridGeometry
{
    juce::Rectangle<float> area;
    float gap = 1.0f, cellWidth = 0.0f, cellHeight = 0.0f, lineWidth = 1.0f;

    juce::Rectangle<float> cell (int column, int row) const noexcept
    {
        return { area.getX() + (float) column * (cellWidth + gap), area.getY() + (float) row * (cellHeight + gap),
                 cellWidth, cellHeight };
    }
};

TakeGridGeometry takeGridGeometry (juce::Rectangle<float> area) noexcept;

// The cell of a columns x rows grid under p; none in the gaps, outside the
// area or on a cell beyond the grid size.
struct CellAddress { int column = -1, row = -1; };
std::optional<CellAddress> cellAt (const TakeGridGeometry&, int columns, int rows, juce::Point<float> p) noexcept;

// Where a click lands in a value box: its left 32 % steps down, its right
// 32 % steps up, the middle does nothing.
enum class ValueBoxPart { outside, decrement, middle, increment };
ValueBoxPart valueBoxPartAt (Rect box, juce::Point<float> p) noexcept;

// The value after a click on a part, held to minimum..maximum.
int steppedValue (ValueBoxPart, int value, int step, int minimum, int maximum) noexcept;

// The learn panel's sign (icon and "Shhh" text) centred over the LEARN button.
struct LearnSign
{
    float left = 0, top = 0, width = 0, height = 0;
    float right() const noexcept { return left + width; }
};
LearnSign learnSign (Rect panel, Rect button) noexcept;
} // namespace zolvadeck::layout
