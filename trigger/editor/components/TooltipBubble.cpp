/*
 * Paints a wrapped text box at a given UI scale. The setters store a value and ask for a repaint
 * only on a change; wrapping and layout happen in paint, from the current size, text and scale.
 */
#include "TooltipBubble.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"
#include "view/TextWrapping.h"

namespace kestorpad
{
namespace
{
const juce::Colour bubbleFill { 0xff171612 };
const juce::Colour bubbleOutline { 0x8cd5bf7a };
const juce::Colour bubbleText { 0xf0f6f1e2 };
} // namespace

TooltipBubble::TooltipBubble()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
    setOpaque (true);
    // The cached image is redrawn after a repaint call, which is why the setters must make one.
    setBufferedToImage (true);
}

void TooltipBubble::setText (const juce::String& newText)
{
    if (newText == text)
        return;

    text = newText;
    repaint();
}

void TooltipBubble::setScale (float newScale)
{
    if (newScale == scale)
        return;

    scale = newScale;
    repaint();
}

void TooltipBubble::paint (juce::Graphics& g)
{
    const auto c = clampUiScale (scale);
    const auto r = [c] (float v) { return juce::roundToInt (v * c); };
    const auto width = getWidth();
    const auto height = getHeight();

    // An opaque component must cover its whole area, so this fill comes before the early returns
    // and also colours the corners outside the rounded box.
    g.fillAll (bubbleFill);

    if (text.isEmpty())
        return;

    const auto font = makeEditorFont (9.0f * c, false);
    const auto lines = wrapTextToLines (text, font, juce::jmax (r (40), width - r (18)));

    if (lines.isEmpty())
        return;

    const auto box = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (bubbleFill);
    g.fillRoundedRectangle (box, 3.0f * c);
    g.setColour (bubbleOutline);
    g.drawRoundedRectangle (box, 3.0f * c, (float) juce::jmax (1, juce::roundToInt (c)));

    g.setColour (bubbleText);
    g.setFont (font);

    auto y = r (7);
    // The height left for text between the margins: at scale 1 a 37 px high bubble leaves 24, two
    // lines of 12, and further lines get height 0.
    auto remaining = juce::jmax (0, juce::jmax (0, height - r (7)) - r (6));

    for (const auto& line : lines)
    {
        const auto lineHeight = juce::jmin (remaining, r (12));
        remaining -= lineHeight;
        g.drawText (line, r (9), y, juce::jmax (0, width - 2 * r (9)), lineHeight,
                    juce::Justification::centredLeft, false);
        y += lineHeight;
    }
}
} // namespace kestorpad
