#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The UI-scale callout box: a plain rounded box without the pointer arrow.
    The editor sets scale (clamped to 1..2 when drawing) to its UI scale. */
class UiScaleCalloutLookAndFeel : public juce::LookAndFeel_V4
{
public:
    float scale = 1.0f;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path& outline, juce::Image&) override;
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override;
    float getCallOutBoxCornerSize (const juce::CallOutBox&) override;
};
} // namespace kestorpad
