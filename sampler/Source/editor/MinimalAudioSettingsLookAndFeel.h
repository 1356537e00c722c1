#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace zolvadeck
{
// The audio settings panel's look: dark rounded boxes with gold outlines and
// arrows, gold-outlined buttons, a gold tick box, bold texts, and dark pop-up
// menus. Everything dims when the control or a parent is disabled.
class MinimalAudioSettingsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MinimalAudioSettingsLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool enabled, bool highlighted, bool down) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};
} // namespace zolvadeck
