/*
 * Tells a click from a drag while the base slider handles the same mouse events. A press starts as
 * a click, and moving too far cancels that until the next press.
 */
#include "AnimatedKnobSlider.h"

namespace kestorpad
{
AnimatedKnobSlider::~AnimatedKnobSlider()
{
    onClick = nullptr;
}

void AnimatedKnobSlider::mouseDown (const juce::MouseEvent& e)
{
    pressIsClick = true;
    juce::Slider::mouseDown (e);
}

void AnimatedKnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (juce::roundToInt (e.getPosition().getDistanceFrom (e.getMouseDownPosition())) > clickSlop)
        pressIsClick = false;

    juce::Slider::mouseDrag (e);
}

void AnimatedKnobSlider::mouseUp (const juce::MouseEvent& e)
{
    // The slider finishes its own release handling before onClick runs.
    juce::Slider::mouseUp (e);

    const auto wasClick = pressIsClick;
    pressIsClick = false;

    if (wasClick && onClick)
        onClick (*this);
}
} // namespace kestorpad
