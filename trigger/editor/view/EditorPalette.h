#pragma once
#include <juce_graphics/juce_graphics.h>

namespace kestorpad
{
/** Colours that more than one file of the editor draws with (ARGB). */
namespace EditorPalette
{
/** The single colour of the SVG artwork; recolouring replaces exactly this one. */
inline const juce::Colour artworkColour { 0xffd9c186 };

/** The editor's gold: outlines, knob arcs, menu text. */
inline const juce::Colour gold { 0xffd5bf7a };

/** Light text on dark panels. */
inline const juce::Colour cream { 0xfff6f1e2 };

/** Live Mode's red. */
inline const juce::Colour liveRed { 0xffe75959 };

/** The BIN's dark red (its actions and scroll bars) and its copper text. */
inline const juce::Colour binRed { 0xff8f2f2f };
inline const juce::Colour binText { 0xffc48768 };

/** Dark panel of the browser and its popup menus. */
inline const juce::Colour browserPanel { 0xff171612 };

/** Near-black used to darken a muted slot. */
inline const juce::Colour shade { 0xff05070a };

/** Each slot's accent: bright for the active slot, dark for the others (slot buttons). */
inline const juce::Colour slotAccents[4] { juce::Colour (0xffe75959), juce::Colour (0xfff0dd8a),
                                           juce::Colour (0xff91ee85), juce::Colour (0xffdc88eb) };
inline const juce::Colour slotDarkAccents[4] { juce::Colour (0xff5a2424), juce::Colour (0xff3f3a24),
                                               juce::Colour (0xff294126), juce::Colour (0xff3d2641) };

/** The colour with its alpha byte multiplied by factor: min(255, round(alpha x factor)). */
inline juce::Colour withAlphaMultiplied (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (colour.getAlpha() * factor)));
}

/** The colour's RGB at the given alpha: byte min(255, round(255 x alpha)). */
inline juce::Colour atAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * alpha)));
}
} // namespace EditorPalette
} // namespace kestorpad
