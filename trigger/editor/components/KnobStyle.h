#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** A rotary knob dragged horizontally and vertically, without a text box;
    its colours are set for completeness (the knob look draws its own). */
void styleKnob (juce::Slider& slider);

/** A knob caption: the text (no notification), centred, in 0xffc9c9c9, its
    font height two thirds of the current one (clamped to 0.1..10000, rounded). */
void styleKnobLabel (juce::Label& label, const juce::String& text);
} // namespace kestorpad
