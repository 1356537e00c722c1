#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace zolvadeck
{
// Draws the header buttons, the labels and sliders the editor gives it, and
// the UI-scale menu. It keeps no per-button state: every variation comes from
// the component's colour ids and these named properties:
//   "uiScale" (1.0)           scales the corner when "scaleCornerWithUi"
//   "scaleCornerWithUi" (no)  corner = buttonCornerSize x uiScale
//   "buttonCornerSize" (3.0)  corner radius of body, overlay and outline
//   "activeFillAlpha" (0.14)  body fill factor while toggled on
//   "transparentFill" (no)    no dark body while off
//   "borderUsesButtonColour"  accent = buttonColourId instead of blue
//   "hoverFillAlpha" (0.13), "pressedFillAlpha" (0.22)  accent overlays
//   "borderAlpha" (0.88)      outline factor while off and enabled
//   "forceDimmed" (no)        drawn disabled although it stays clickable
//   "valueLabel" (no)         a label drawn as a value box
class HeaderControlLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HeaderControlLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Drawn as enabled: the component and its parents enabled and not "forceDimmed".
    static bool drawsEnabled (const juce::Component&);
    // Bold, 0.43 x the button height held to 10..16.
    static float headerFontHeight (int buttonHeight) noexcept;

    // The magnifier of the UI-scale button in a w x h button.
    struct Magnifier
    {
        juce::Rectangle<float> lens;
        juce::Line<float> handle;
        float thickness = 1.0f;
    };
    static Magnifier magnifierFor (float w, float h) noexcept;
};
} // namespace zolvadeck
