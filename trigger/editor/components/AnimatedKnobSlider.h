#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace kestorpad
{
/** A rotary knob that also reports clicks: a press released without moving
    more than 3 px (distance rounded) calls onClick. The editor's timer moves
    hoverAmount and highlightAmount, which KnobLookAndFeel draws. */
class AnimatedKnobSlider : public juce::Slider
{
public:
    ~AnimatedKnobSlider() override;

    float hoverAmount = 0.0f;       // 0..1
    float highlightAmount = 0.0f;   // 0..1
    std::function<void (AnimatedKnobSlider&)> onClick;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    static constexpr int clickSlop = 3;
    bool pressIsClick = false;
};
} // namespace kestorpad
