#pragma once
// STAND-IN until the knob styling lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
inline void styleKnob (juce::Slider& s)
{
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
}
inline void styleKnobLabel (juce::Label& l, const juce::String& text)
{
    l.setText (text, juce::dontSendNotification);
    l.setJustificationType (juce::Justification::centred);
    l.setColour (juce::Label::textColourId, juce::Colour (0xffc9c9c9));
}
} // namespace kestorpad
