#include "ChoiceDialogComponent.h"
#include "EditorPalette.h"

namespace
{
using zolvadeck::palette::gold;
using zolvadeck::palette::cream;
const juce::Colour tint (242, 232, 209);

int scaled (float units, float scale) { return juce::roundToInt (units * scale); }

// The panel inset by 18 s left and right and 13 s top and bottom.
juce::Rectangle<int> contentOf (juce::Rectangle<int> panel, float s)
{
    const auto x = scaled (18.0f, s), y = scaled (13.0f, s);
    return { panel.getX() + x, panel.getY() + y,
             juce::jmax (0, panel.getWidth() - 2 * x), juce::jmax (0, panel.getHeight() - 2 * y) };
}
} // namespace

using Dialog = TovaruautosamplerAudioProcessorEditor::ChoiceDialogComponent;

Dialog::ChoiceDialogComponent (juce::String titleText, juce::String messageText,
                               juce::String firstText, juce::String secondText,
                               std::function<void()> first, std::function<void()> second,
                               juce::String thirdText, std::function<void()> third)
    : title (std::move (titleText)), message (std::move (messageText)),
      firstCallback (std::move (first)), secondCallback (std::move (second)), thirdCallback (std::move (third)),
      firstButton (firstText), secondButton (secondText), thirdButton (thirdText)
{
    setOpaque (false);
    setInterceptsMouseClicks (true, true);

    const auto wire = [this] (juce::TextButton& button, std::function<void()>& callback)
    {
        button.setLookAndFeel (&buttonLookAndFeel);
        button.onClick = [&callback] { if (callback) callback(); };
    };
    wire (firstButton, firstCallback);
    wire (secondButton, secondCallback);
    wire (thirdButton, thirdCallback);

    addAndMakeVisible (firstButton);
    addAndMakeVisible (secondButton);
    if (thirdText.isNotEmpty())
        addAndMakeVisible (thirdButton);
}

Dialog::~ChoiceDialogComponent()
{
    for (auto* button : { &firstButton, &secondButton, &thirdButton })
        button->setLookAndFeel (nullptr);
}

float Dialog::getScale() const noexcept
{
    return juce::jlimit (1.0f, 2.0f, (float) getWidth() / (float) TovaruautosamplerAudioProcessorEditor::baseWidth);
}

juce::Rectangle<int> Dialog::getPanelBounds() const
{
    const auto s = getScale();
    const auto w = scaled (286.0f, s), h = scaled (132.0f, s);
    return { (getWidth() - w) / 2, (getHeight() - h) / 2, w, h };
}

void Dialog::paint (juce::Graphics& g)
{
    const auto s = getScale();
    const auto panel = getPanelBounds();
    const auto panelF = panel.toFloat();

    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 158));
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 219));
    g.fillRoundedRectangle (panelF, 7.0f * s);
    g.setColour (tint.withAlpha ((juce::uint8) 26));
    g.fillRoundedRectangle (panelF.reduced (s), 6.0f * s);
    g.setColour (gold.withAlpha ((juce::uint8) 245));
    g.drawRoundedRectangle (panelF, 7.0f * s, juce::jmax (s, 1.0f));

    auto content = contentOf (panel, s);
    const auto titleRow = content.removeFromTop (juce::jmin (content.getHeight(), scaled (18.0f, s)));
    g.setFont (juce::Font (12.0f * s, juce::Font::bold));
    g.drawFittedText (title, titleRow, juce::Justification::centred, 1, 0.78f);

    content.removeFromTop (juce::jmin (content.getHeight(), scaled (4.0f, s)));
    content.removeFromBottom (juce::jmin (content.getHeight(), scaled (30.0f, s)));
    g.setColour (cream.withAlpha ((juce::uint8) 230));
    g.setFont (juce::Font (10.2f * s, juce::Font::bold));
    g.drawFittedText (message, content, juce::Justification::centred, 4, 0.72f);
}

void Dialog::resized()
{
    const auto s = getScale();
    const auto content = contentOf (getPanelBounds(), s);
    const auto h = scaled (22.0f, s);
    const auto strip = content.withTop (content.getBottom() - juce::jmin (content.getHeight(), h));
    const bool threeButtons = thirdButton.isVisible();
    const auto w = scaled (threeButtons ? 74.0f : 104.0f, s);
    const auto gap = scaled (threeButtons ? 8.0f : 12.0f, s);
    const int count = threeButtons ? 3 : 2;
    const auto rowWidth = count * w + (count - 1) * gap;

    auto x = strip.getX() + (strip.getWidth() - rowWidth) / 2;
    const auto y = strip.getCentreY() - h / 2;

    for (auto* button : { &thirdButton, &secondButton, &firstButton })
    {
        if (! button->isVisible())
            continue;
        button->setBounds (x, y, w, h);
        x += w + gap;
    }
}

void Dialog::ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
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

    g.setColour (gold.withAlpha ((juce::uint8) (button.isEnabled() ? 235 : 71)));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
}

void Dialog::ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (gold.withAlpha ((juce::uint8) (button.isEnabled() ? 255 : 87)));
    const juce::Rectangle<int> area (4, 1, juce::jmax (button.getWidth() - 8, 0), juce::jmax (button.getHeight() - 2, 0));
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.72f);
}

juce::Font Dialog::ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (0.48f * (float) buttonHeight, 10.0f), juce::Font::bold);
}
