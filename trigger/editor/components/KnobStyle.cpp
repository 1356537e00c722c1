/*
 * Applies the shared look of knobs and their captions to controls the caller owns.
 */
#include "KnobStyle.h"

namespace kestorpad
{
void styleKnob (juce::Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00ffffff));
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffd5bf7a));
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (0x992a2d34));
}

void styleKnobLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffc9c9c9));

    // The new height derives from the current font, so this is meant for a fresh label: 15 becomes
    // 10, and a second call would turn that 10 into 7.
    const auto height = label.getFont().getHeight();
    const auto newHeight = juce::jlimit (0.1f, 10000.0f, (float) juce::roundToInt (height / 1.5f));

    if (newHeight != height)
        label.setFont (label.getFont().withHeight (newHeight));
}
} // namespace kestorpad
