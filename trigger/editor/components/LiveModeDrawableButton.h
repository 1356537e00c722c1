#pragma once
// STAND-IN until the live-mode button lands.
#include <juce_gui_basics/juce_gui_basics.h>
namespace kestorpad
{
class LiveModeDrawableButton : public juce::DrawableButton
{
public:
    LiveModeDrawableButton() : juce::DrawableButton ("Live Mode", juce::DrawableButton::ImageOnButtonBackground) { setEdgeIndent (3); }
};
} // namespace kestorpad
