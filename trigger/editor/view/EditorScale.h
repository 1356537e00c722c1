#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

// The editor's UI scale: presets 0, 1 and 2 draw at 1, 1.5 and 2 times the
// 700 x 400 base layout. Every helper clamps the scale to 1..2; roundings are
// to the nearest integer with halves to even (juce::roundToInt).

namespace kestorpad
{
/** The scale of a preset: 1.5 for 1, 2 for 2, 1 for 0 and any other value. */
inline float uiScaleForPreset (int preset) noexcept
{
    return preset == 1 ? 1.5f : (preset == 2 ? 2.0f : 1.0f);
}

inline float clampUiScale (float scale) noexcept
{
    return juce::jlimit (1.0f, 2.0f, scale);
}

/** value x scale, rounded: uiScaledInt (1.5, 3) is 4. */
inline int uiScaledInt (float scale, int value) noexcept
{
    return juce::roundToInt ((double) value * clampUiScale (scale));
}

inline float uiScaledFloat (float scale, float value) noexcept
{
    return clampUiScale (scale) * value;
}

/** A line thickness of whole pixels, never thinner than 1. */
inline float uiScaledStroke (float scale, float value) noexcept
{
    return (float) juce::jmax (1, juce::roundToInt (clampUiScale (scale) * value));
}

/** The component's "uiScale" property (set by the editor's layout), 1 when absent. */
inline float getComponentUiScale (const juce::Component& component)
{
    const auto* value = component.getProperties().getVarPointer ("uiScale");
    return value == nullptr || value->isVoid() ? 1.0f : clampUiScale ((float) (double) *value);
}
} // namespace kestorpad
