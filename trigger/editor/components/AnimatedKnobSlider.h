#pragma once
// STAND-IN until the knob slider lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class AnimatedKnobSlider : public juce::Slider
{
public:
    float hoverAmount = 0.0f;
    float highlightAmount = 0.0f;
    std::function<void (AnimatedKnobSlider&)> onClick;
};
} // namespace kestorpad
