#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The knobs: a thin track arc, a value arc with a pointer dot, and while the
    mouse is near a value box with the parameter's text. An AnimatedKnobSlider
    supplies its hover and highlight amounts; any other slider is drawn fully
    hovered and never highlighted. Sizes follow the slider's "uiScale" property. */
class KnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
} // namespace kestorpad
