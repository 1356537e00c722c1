#pragma once
// STAND-IN until the look-and-feel lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class UiScaleCalloutLookAndFeel : public juce::LookAndFeel_V4 { public: float scale = 1.0f; };
} // namespace kestorpad
