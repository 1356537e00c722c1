#pragma once
#include <juce_graphics/juce_graphics.h>
#include <array>

// How one matrix cell looks: its colour from its layer's place among the
// filled layers, and the strengths of its glow, body, edge and shade from
// whether it is enabled, inside the velocity range and in a muted slot.

namespace kestorpad
{
namespace MatrixColours
{
inline const juce::Colour cellBackground { 0xff06080c };
inline const juce::Colour softestLayer { 0xffd5bf7a };
inline const juce::Colour loudestLayer { 0xff8f2f2f };
inline const juce::Colour missingCell { 0xffe05b45 };
inline const juce::Colour cream { 0xfff6f1e2 };
inline const juce::Colour emptyOutline { 0xff1e222a };
inline const juce::Colour inactiveShade { 0xff05070a };
inline const juce::Colour fileDropOutline { 0xf2d5bf7a };
inline const juce::Colour cellDragOutline { 0xebd5bf7a };
inline const juce::Colour cellCopyOutline { 0xeb8ac4d6 };
inline const juce::Colour altOutline { 0xf2dd4a4a };
} // namespace MatrixColours

/** What the view needs of one cell. */
struct MatrixCellState
{
    bool occupied = false;
    bool missing = false;
    bool enabled = true;

    bool operator== (const MatrixCellState& o) const noexcept { return occupied == o.occupied && missing == o.missing && enabled == o.enabled; }
    bool operator!= (const MatrixCellState& o) const noexcept { return ! operator== (o); }
};

using MatrixCellStates = std::array<MatrixCellState, 60>;

/** Each layer's place among the layers holding an occupied cell (0, 1, 2 ...), -1 for the others. */
std::array<int, 12> filledLayerOrdinals (const MatrixCellStates& cells) noexcept;

/** An occupied cell's colour: the missing red, or gold (softest filled layer) to
    dark red (loudest) along the velocity curve c. */
juce::Colour matrixCellColour (bool missing, int ordinal, int filledLayers, float curve) noexcept;

/** The strength o of an occupied cell's glow, body and edge. */
float matrixCellOpacity (bool muted, bool enabled, bool inRange) noexcept;

/** The alpha of the dark shade over an inactive cell; 0 for an enabled cell in range in an unmuted slot. */
float matrixCellShadeAlpha (bool muted, bool enabled, bool inRange) noexcept;

/** An alpha byte round(255 x factor), capped to 0..255. */
juce::uint8 alphaByte (float factor) noexcept;
} // namespace kestorpad
