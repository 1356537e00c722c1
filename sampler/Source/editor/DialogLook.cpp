#include "DialogLook.h"
#include "DialogGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"

namespace zolvadeck::dialog
{
using palette::gold;

void paintPanelFrame (juce::Graphics& g, juce::Rectangle<int> component, juce::Rectangle<int> panel, float s,
                      const juce::String& title)
{
    const auto panelF = panel.toFloat();

    g.setColour (colours::backdrop);
    g.fillRect (component);
    g.setColour (colours::panelBody);
    g.fillRoundedRectangle (panelF, 7.0f * s);

    const auto inner = panelF.reduced (juce::jmin (s, panelF.getWidth() / 2.0f), juce::jmin (s, panelF.getHeight() / 2.0f));
    g.setColour (colours::panelTint);
    g.fillRoundedRectangle (inner, 6.0f * s);

    g.setColour (colours::outline);
    g.drawRoundedRectangle (panelF, 7.0f * s, juce::jmax (s, 1.0f));

    g.setFont (resources::editorFont (12.0f * s, true));
    g.drawFittedText (title, titleRow (contentBounds (panel, s), s), juce::Justification::centred, 1, 0.78f);
}

void paintMessage (juce::Graphics& g, const juce::String& message, juce::Rectangle<int> area, float fontHeight,
                   juce::Colour colour, int maxLines, float minimumHorizontalScale)
{
    g.setColour (colour);
    g.setFont (resources::editorFont (fontHeight, true));
    g.drawFittedText (message, area, juce::Justification::centred, maxLines, minimumHorizontalScale);
}

void ButtonLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                       bool highlighted, bool down)
{
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax ((float) button.getWidth() - 1.0f, 0.0f),
                                    juce::jmax ((float) button.getHeight() - 1.0f, 0.0f));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 107));
    g.fillRoundedRectangle (r, 4.0f);

    if (down || highlighted)
    {
        g.setColour (gold.withAlpha ((juce::uint8) (down ? 56 : 31)));
        g.fillRoundedRectangle (r, 4.0f);
    }

    // isEnabled is false when a parent is disabled too.
    g.setColour (gold.withAlpha ((juce::uint8) (button.isEnabled() ? 235 : 71)));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void ButtonLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (gold.withAlpha ((juce::uint8) (button.isEnabled() ? 255 : 87)));
    const juce::Rectangle<int> area (4, 1, juce::jmax (button.getWidth() - 8, 0), juce::jmax (button.getHeight() - 2, 0));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.72f);
}

juce::Font ButtonLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return resources::editorFont (juce::jmin (0.48f * (float) buttonHeight, 10.0f), true);
}

void setUpPanelButton (juce::TextButton& button, ButtonLook& look)
{
    button.setLookAndFeel (&look);
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace zolvadeck::dialog
