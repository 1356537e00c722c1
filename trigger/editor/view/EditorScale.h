#pragma once
// STAND-IN until the scale helpers land.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
inline float clampUiScale (float s) { return juce::jlimit (1.0f, 2.0f, s); }
inline int uiScaledInt (float scale, int v) { return juce::roundToInt ((float) v * clampUiScale (scale)); }
inline float uiScaledFloat (float scale, float v) { return clampUiScale (scale) * v; }
inline float uiScaledStroke (float scale, float v) { return juce::jmax (1.0f, (float) juce::roundToInt (clampUiScale (scale) * v)); }
inline float getComponentUiScale (const juce::Component& c)
{
    return clampUiScale ((float) (double) c.getProperties().getWithDefault ("uiScale", 1.0));
}
} // namespace kestorpad
