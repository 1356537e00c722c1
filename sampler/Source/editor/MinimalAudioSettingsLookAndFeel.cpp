/*
 * Paints the settings panel's buttons, mute toggle and combo boxes, and colours their popup menus.
 * Shapes are built in layers: a translucent black fill, a faint gold overlay for hover or press,
 * then a gold outline, all on the same inset rectangle so that the layers line up. State comes
 * from the arguments and the component at each call; apart from the menu colours set at
 * construction, nothing is stored.
 */
#include "MinimalAudioSettingsLookAndFeel.h"
#include "EditorPalette.h"
#include "EditorResources.h"

namespace zolvadeck
{
namespace
{
using palette::gold;
using palette::withAlphaFactor;

// Rounded shapes sit on the half-pixel grid: the bounds inset by 0.5 on every side.
juce::Rectangle<float> insetBounds (float width, float height)
{
    // A one-pixel outline is centred on the edge, so at 0.5 it fills the pixel from 0 to 1 instead
    // of losing half of it to clipping. The limits keep an empty component from giving a negative
    // size.
    return { 0.5f, 0.5f, juce::jmax (0.0f, width - 1.0f), juce::jmax (0.0f, height - 1.0f) };
}

juce::Colour black (float alpha) { return withAlphaFactor (juce::Colours::black, alpha); }
juce::Colour goldAt (float alpha) { return withAlphaFactor (gold, alpha); }
} // namespace

// A combo box opens its menu with its own look-and-feel, so colours set here reach the lists of
// the panel's boxes.
MinimalAudioSettingsLookAndFeel::MinimalAudioSettingsLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff11130f));
    setColour (juce::PopupMenu::textColourId, palette::cream);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, goldAt (0.22f));
    setColour (juce::PopupMenu::highlightedTextColourId, palette::cream);
}

void MinimalAudioSettingsLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                            const juce::Colour&, bool highlighted, bool down)
{
    const auto r = insetBounds ((float) button.getWidth(), (float) button.getHeight());
    g.setColour (black (0.52f));
    g.fillRoundedRectangle (r, 3.0f);

    if (down || highlighted)
    {
        // A pressed button is usually highlighted as well; down is tested first so that the
        // stronger overlay wins.
        g.setColour (goldAt (down ? 0.2f : 0.13f));
        g.fillRoundedRectangle (r, 3.0f);
    }

    g.setColour (goldAt (button.isEnabled() ? 0.92f : 0.32f));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
}

juce::Font MinimalAudioSettingsLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 15 pixel button gets 7.2; the cap of 11.5 takes over from a height of 24.
    return resources::editorFont (juce::jmin (0.48f * (float) buttonHeight, 11.5f), true);
}

void MinimalAudioSettingsLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    // withAlpha replaces the colour's own alpha, so enabled text is fully opaque.
    g.setColour (button.findColour (colourId).withAlpha (button.isEnabled() ? 1.0f : 0.34f));
    g.setFont (getTextButtonFont (button, button.getHeight()));
    const juce::Rectangle<int> area (5, 1, juce::jmax (0, button.getWidth() - 10), juce::jmax (0, button.getHeight() - 2));
    // Text that is too wide is squeezed to 78% of its width before it is shortened.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.78f);
}

void MinimalAudioSettingsLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                                        bool highlighted, bool down)
{
    // The tick box keeps its 16 pixels whatever the button's size and is centred vertically; the
    // text starts at 24, leaving a gap of 8.
    drawTickBox (g, button, 0.0f, (float) (button.getHeight() - 16) / 2.0f, 16.0f, 16.0f, button.getToggleState(),
                 button.isEnabled(), highlighted, down);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (resources::editorFont (11.5f, true));
    g.drawFittedText (button.getButtonText(), { 24, 0, juce::jmax (0, button.getWidth() - 24), button.getHeight() },
                      juce::Justification::centredLeft, 1, 0.82f);
}

void MinimalAudioSettingsLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component&, float x, float y, float w,
                                                   float h, bool ticked, bool enabled, bool highlighted, bool)
{
    // One factor dims every layer, so a disabled box keeps the contrast between its parts.
    const auto k = enabled ? 1.0f : 0.34f;
    const juce::Rectangle<float> box (x, y, w, h);
    // insetBounds starts at the origin, so the result is moved to the box's position.
    const auto r = insetBounds (w, h) + box.getPosition();

    g.setColour (black (0.54f * k));
    g.fillRoundedRectangle (r, 3.0f);
    if (highlighted)
    {
        g.setColour (goldAt (0.12f * k));
        g.fillRoundedRectangle (r, 3.0f);
    }
    g.setColour (goldAt ((ticked ? 0.92f : 0.46f) * k));
    g.drawRoundedRectangle (r, 3.0f, 1.2f);

    if (ticked)
    {
        auto tick = getTickShape (0.72f);
        g.setColour (goldAt (0.96f * k));
        // The tick is stretched to the box less 4.5 on each side, 7 x 7 in a 16 pixel box, without
        // keeping its proportions.
        g.fillPath (tick, tick.getTransformToScaleToFit (box.reduced (4.5f), false));
    }
}

void MinimalAudioSettingsLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool down, int, int,
                                                    int, int, juce::ComboBox& box)
{
    const auto enabled = box.isEnabled();
    const auto r = insetBounds ((float) width, (float) height);

    g.setColour (black (enabled ? 0.58f : 0.28f));
    g.fillRoundedRectangle (r, 3.0f);
    if (down)
    {
        g.setColour (goldAt (0.1f));
        g.fillRoundedRectangle (r, 3.0f);
    }
    // The true counts focus held by a child of the box as well.
    g.setColour (box.hasKeyboardFocus (true) ? gold : goldAt (0.76f));
    g.drawRoundedRectangle (r, 3.0f, 1.2f);

    const auto w = (float) width, midY = (float) height / 2.0f;
    juce::Path arrow;
    // A chevron 7 wide and 3.5 deep, with its tip 17 pixels from the right edge at every box size.
    arrow.startNewSubPath (w - 20.5f, midY - 1.5f);
    arrow.lineTo (w - 17.0f, midY + 2.0f);
    arrow.lineTo (w - 13.5f, midY - 1.5f);
    g.setColour (goldAt (enabled ? 0.95f : 0.28f));
    g.strokePath (arrow, juce::PathStrokeType (1.2f));
}

juce::Font MinimalAudioSettingsLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // A 14 pixel box would give 7.84 and is raised to 8.5; the upper limit applies from a height
    // of 37.5.
    return resources::editorFont (juce::jlimit (8.5f, 21.0f, 0.56f * (float) box.getHeight()), true);
}

void MinimalAudioSettingsLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto h = box.getHeight();
    // At a height of 14 the text starts at 8, as 0.33 x 14 rounds to 5, and round (20.3) = 20
    // pixels stay free on the right: a 178 wide box leaves 150 for the text.
    const auto x = juce::jmax (8, juce::roundToInt (0.33f * (float) h));
    label.setBounds (x, 0, box.getWidth() - x - juce::roundToInt (1.45f * (float) h), h);
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
}
} // namespace zolvadeck
