#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The Live Mode toggle: the live-mode symbol on a button background (drawn by
    ControlButtonLookAndFeel under the component ID "liveModeButton"), inset by
    18 % of its smaller side, at least 2 px. */
class LiveModeDrawableButton : public juce::DrawableButton
{
public:
    LiveModeDrawableButton();
    ~LiveModeDrawableButton() override;

    juce::Rectangle<float> getImageBounds() const override;
};
} // namespace kestorpad
