#pragma once
#include <juce_graphics/juce_graphics.h>
#include <array>

// Every colour Zolvadeck's editor uses in more than one place.
namespace zolvadeck::palette
{
const juce::Colour black { 0xff000000 };
const juce::Colour accent { 0xff0095bf };       // value boxes, header outlines
const juce::Colour gold { 0xffd9c186 };         // lead marker, learn panel, logo, dialogs
const juce::Colour cream { 0xfff6f1e2 };        // slot names, light texts
const juce::Colour valueBlue { 0xff86c1d9 };    // value-box texts, header button texts
const juce::Colour muteRed { 0xff8f2f2f };      // active mute flag, armed LISTEN, listening frame

// Header buttons (styled in the editor, drawn by the header look-and-feel).
const juce::Colour headerBody { 0xff020304 };
const juce::Colour headerOn { 0xffd5bf7a };
const juce::Colour headerDarkBody { 0x9e020304 };

// One colour per slot: card, meter outline, learn panel, take-grid cells.
const std::array<juce::Colour, 5> slotColours { {
    juce::Colour (168, 57, 2), juce::Colour (168, 113, 2), juce::Colour (162, 168, 2),
    juce::Colour (0, 193, 121), juce::Colour (239, 113, 255) } };

// The slot's colour; a slot outside 0..4 is clamped into it.
inline juce::Colour slotColour (int slot) noexcept
{
    return slotColours[(size_t) juce::jlimit (0, 4, slot)];
}

// The colour with alpha round(255 a), clamped to 0..255.
inline juce::Colour withAlphaFactor (juce::Colour c, float a) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * a)));
}

// The colour's own alpha multiplied by f: min(255, round(alpha f)).
inline juce::Colour alphaTimes (juce::Colour c, float f) noexcept
{
    return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) c.getAlpha() * f)));
}
} // namespace zolvadeck::palette
