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

namespace
{
// The line itself when it fits maxWidth, else its start and end around "...",
// as much of both as fits: a long folder name keeps both of its ends.
juce::String elidedInTheMiddle (const juce::String& line, const juce::Font& font, float maxWidth)
{
    if (font.getStringWidthFloat (line) <= maxWidth)
        return line;

    const auto shortened = [&line] (int kept)
    {
        return line.substring (0, (kept + 1) / 2) + "..." + line.substring (line.length() - kept / 2);
    };
    int fits = 0, tooLong = line.length();
    while (tooLong - fits > 1)
    {
        const auto middle = (fits + tooLong) / 2;
        (font.getStringWidthFloat (shortened (middle)) <= maxWidth ? fits : tooLong) = middle;
    }
    return shortened (fits);
}

bool everyLineFits (const juce::StringArray& lines, const juce::Font& font, juce::Rectangle<int> area)
{
    if ((float) lines.size() * font.getHeight() > (float) area.getHeight())
        return false;
    for (const auto& line : lines)
        if (font.getStringWidthFloat (line) > (float) area.getWidth())
            return false;
    return true;
}

// Each line on a row of its own, the font made smaller when the rows would
// not fit the area's height, and lines too wide shortened in the middle.
void drawLinesInside (juce::Graphics& g, const juce::StringArray& lines, juce::Rectangle<int> area, juce::Font font,
                      float minimumHorizontalScale)
{
    const auto needed = (float) lines.size() * font.getHeight();
    if (needed > (float) area.getHeight())
        font = font.withHeight (font.getHeight() * (float) area.getHeight() / needed);

    const auto rowHeight = font.getHeight();
    const auto width = (float) area.getWidth();
    auto y = (float) area.getY() + ((float) area.getHeight() - rowHeight * (float) lines.size()) / 2.0f;

    juce::GlyphArrangement glyphs;
    for (const auto& line : lines)
    {
        glyphs.addFittedText (font, elidedInTheMiddle (line, font, width / minimumHorizontalScale),
                              (float) area.getX(), y, width, rowHeight, juce::Justification::centred, 1,
                              minimumHorizontalScale);
        y += rowHeight;
    }
    glyphs.draw (g);
}
} // namespace

void paintMessage (juce::Graphics& g, const juce::String& message, juce::Rectangle<int> area, float fontHeight,
                   juce::Colour colour, int maxLines, float minimumHorizontalScale)
{
    g.setColour (colour);
    const auto font = resources::editorFont (fontHeight, true);
    g.setFont (font);

    // JUCE lays text with line breaks out without fitting it to the area.
    const auto lines = juce::StringArray::fromLines (message);
    if (lines.size() > 1 && ! everyLineFits (lines, font, area))
        drawLinesInside (g, lines, area, font, minimumHorizontalScale);
    else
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

// 10 at the base button height of 22, and as much larger as the button is: a
// fixed cap kept the labels at their x1 size in the larger buttons of x1.5 and x2.
juce::Font ButtonLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return resources::editorFont (10.0f / 22.0f * (float) buttonHeight, true);
}

void setUpPanelButton (juce::TextButton& button, ButtonLook& look)
{
    button.setLookAndFeel (&look);
    button.setWantsKeyboardFocus (false);
    button.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace zolvadeck::dialog
