#pragma once
// STAND-IN until the look-and-feel lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class KnobLookAndFeel : public juce::LookAndFeel_V4 {};
} // namespace kestorpad
