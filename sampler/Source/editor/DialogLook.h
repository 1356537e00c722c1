#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

// The look shared by the in-editor dialog panels: their colours, the dimmed
// backdrop with the panel and its title, and the panel buttons.
namespace zolvadeck::dialog
{
namespace colours
{
const juce::Colour tint { 242, 232, 209 };
const juce::Colour backdrop { juce::Colours::black.withAlpha ((juce::uint8) 158) };
const juce::Colour panelBody { juce::Colours::black.withAlpha ((juce::uint8) 219) };
const juce::Colour panelTint { tint.withAlpha ((juce::uint8) 26) };
const juce::Colour outline { juce::Colour (0xffd9c186).withAlpha ((juce::uint8) 245) };
const juce::Colour choiceMessage { juce::Colour (0xfff6f1e2).withAlpha ((juce::uint8) 230) };
const juce::Colour textInputMessage { juce::Colour (0xfff6f1e2).withAlpha ((juce::uint8) 219) };
} // namespace colours

// Fills the whole component with the backdrop and draws the panel (body, inner
// tint, outline) with its title in the content's top row; s is the dialog scale.
void paintPanelFrame (juce::Graphics&, juce::Rectangle<int> component, juce::Rectangle<int> panel, float s,
                      const juce::String& title);

// Draws a message in a dialog's bold font, centred and shrunk to fit. A message
// of several lines stays inside the area: lines too wide are shortened in the
// middle, and the font shrinks when the lines would be too many.
void paintMessage (juce::Graphics&, const juce::String& message, juce::Rectangle<int> area, float fontHeight,
                   juce::Colour, int maxLines, float minimumHorizontalScale);

// A panel button: a dark body with a gold overlay while pressed or under the
// mouse, a gold outline and gold text, dimmed when the button or a parent is
// disabled. The colours the button carries are ignored.
class ButtonLook : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

// Gives a panel button its look and keeps keyboard focus off it, so keys never
// press a dialog's button.
void setUpPanelButton (juce::TextButton&, ButtonLook&);
} // namespace zolvadeck::dialog
