/*
 * Draws the small parts of a slot card and the level meter beside it. Each painter returns without
 * drawing when its area is empty. The strip's painter passes in the card's dimming as an alpha or
 * within the colour, and the painters scale their own opacities by it. They undo the clips they
 * narrow but leave the colour and font changed, so the caller sets its own before drawing on.
 */
#include "PluginEditor.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "LevelText.h"

// The slot strip's small painters: they draw from their arguments only.

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace palette = zolvadeck::palette;
using palette::withAlphaFactor;
using zolvadeck::resources::editorFont;

void Editor::drawSlotMeter (juce::Graphics& g, juce::Rectangle<int> column, float levelDb, float peakDb)
{
    if (column.getWidth() < 1 || column.getHeight() < 1)
        return;

    const auto level = juce::jlimit (-60.0f, 12.0f, levelDb);
    const auto peak = juce::jlimit (-60.0f, 12.0f, peakDb);
    const auto x = (float) column.getX(), w = (float) column.getWidth();
    const auto iw = juce::jmax (w - 2.0f, 0.0f);

    // The 36 segments run from the top down in steps of 2 dB: n = 0 covers 10 to 12 dB and n = 35
    // covers -60 to -58, which is why the levels are limited to -60..12 above. At 5 units apart
    // and 3 high they span 178 units around the column's middle, whatever its height.
    for (int n = 0; n < 36; ++n)
    {
        const auto y = (float) (column.getY() + column.getHeight() / 2 - 89 + 5 * n);
        const auto lo = (float) (10 - 2 * n), hi = (float) (12 - 2 * n);
        const auto c = zolvadeck::meterColourForDb ((lo + hi) / 2.0f);
        // t is the lit share of the segment and q drives its outline, which starts to brighten
        // only past t = 0.35. At -5 dB the segment from -6 to -4 has t = 0.5 and q = 0.23, those
        // below it are full and those above it dark.
        const auto t = juce::jlimit (0.0f, 1.0f, (level - lo) / 2.0f);
        const auto q = juce::jlimit (0.0f, 1.0f, (t - 0.35f) / 0.65f);

        g.setColour (juce::Colours::black);
        g.fillRect (x, y, w, 3.0f);
        g.setColour (withAlphaFactor (c, 0.13f));
        g.fillRect (x + 1.0f, y + 0.75f, iw, 1.5f);

        if (t > 0.0f)
        {
            juce::ColourGradient lit (withAlphaFactor (c.brighter (0.26f), 0.88f), x + 1.0f, 0.0f,
                                      withAlphaFactor (c.darker (0.45f), 0.72f), x + 1.0f + iw, 0.0f, false);
            lit.addColour (0.52, withAlphaFactor (c, 0.96f));
            g.setGradientFill (lit);
            // The light grows upwards from y + 2.25: at t = 0.5 it starts at y + 1.5 and is 0.75
            // high.
            g.fillRect (x + 1.0f, y + 2.25f - 1.5f * t, iw, 1.5f * t);
            g.setColour (withAlphaFactor (c.brighter (0.45f), 0.18f * t));
            g.drawLine (x + 2.0f, y + 2.75f - 1.5f * t, x + w - 2.0f, y + 2.75f - 1.5f * t, 1.0f);
        }

        // The lower edge is left out so that one segment at most is marked: a peak of exactly 4 dB
        // marks 2 to 4 and not 4 to 6. Peaks within 0.1 dB of the floor get no mark.
        if (peak > -59.9f && lo < peak && peak <= hi)
        {
            g.setColour (withAlphaFactor (c, 0.92f));
            g.fillRect (x + 1.0f, y + 0.75f, iw, 1.5f);
        }

        g.setColour (withAlphaFactor (c, 0.18f + 0.64f * q));
        g.drawRect (juce::Rectangle<float> (x, y, w, 3.0f), 1.0f);
    }
}

void Editor::drawLeadStar (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float alpha, bool isLead)
{
    if (area.isEmpty())
        return;

    const auto centre = area.getCentre();
    const auto outer = 0.48f * juce::jmin (area.getWidth(), area.getHeight());
    juce::Path star;
    // Ten corners 36 degrees apart. Since y grows downwards, the first, at -90 degrees, is the top
    // point. Even corners lie on the outer radius and odd ones at 0.45 of it: an area 10 by 8
    // gives 3.84 and about 1.73.
    for (int n = 0; n < 10; ++n)
    {
        const auto angle = (float) n * juce::MathConstants<float>::pi / 5.0f - juce::MathConstants<float>::halfPi;
        const auto radius = n % 2 == 0 ? outer : 0.45f * outer;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (n == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();

    if (isLead)
    {
        g.setColour (withAlphaFactor (palette::gold, 0.95f * alpha));
        g.fillPath (star);
    }
    else
    {
        g.setColour (withAlphaFactor (colour, 0.3f * alpha));
        g.strokePath (star, juce::PathStrokeType (0.9f));
    }
}

void Editor::drawInputFormatRings (juce::Graphics& g, juce::Rectangle<float> area, bool stereo, juce::Colour colour)
{
    if (area.isEmpty())
        return;

    const auto centre = area.getCentre();
    const auto radius = 0.34f * juce::jmin (area.getWidth(), area.getHeight());
    // In an 8 by 8 area the radius is 2.72 and the offset 1.95, so the two rings overlap.
    const auto offset = 0.35f * radius + 1.0f;
    const auto ring = [&] (float cx)
    {
        g.drawEllipse (cx - radius, centre.y - radius, 2.0f * radius, 2.0f * radius, 1.15f);
    };

    if (stereo)
    {
        g.setColour (colour.withAlpha ((juce::uint8) 235));
        ring (centre.x - offset);
        ring (centre.x + offset);
        return;
    }

    // The layer is as large as the clip: keep it to the rings.
    juce::Graphics::ScopedSaveState state (g);
    // With their stroke the rings reach about 5.25 from the centre of an 8 by 8 area, 1.25 past
    // its edge. Without the extra 2 units the clip would cut them.
    g.reduceClipRegion (area.expanded (2.0f).getSmallestIntegerContainer());
    // The layer fades both rings as one picture; drawn separately at 0.24 they would look denser
    // where they cross.
    g.beginTransparencyLayer (0.24f);
    g.setColour (colour);
    ring (centre.x - offset);
    ring (centre.x + offset);
    g.endTransparencyLayer();
}

void Editor::drawSlotFlagButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text,
                                 juce::Colour colour, bool on, float alpha)
{
    if (area.isEmpty() || alpha <= 0.0f)
        return;

    // The inset leaves room for the outline, which is centred on the body's edge.
    const juce::Rectangle<float> body ((float) area.getX() + 0.4f, (float) area.getY() + 0.4f,
                                       juce::jmax ((float) area.getWidth() - 0.8f, 0.0f),
                                       juce::jmax ((float) area.getHeight() - 0.8f, 0.0f));
    g.setColour (on ? withAlphaFactor (colour, 0.2f * alpha) : withAlphaFactor (juce::Colours::black, 0.12f * alpha));
    g.fillRoundedRectangle (body, 1.4f);
    g.setColour (withAlphaFactor (colour, (on ? 0.96f : 0.38f) * alpha));
    g.drawRoundedRectangle (body, 1.4f, on ? 0.9f : 0.65f);

    g.setFont (editorFont (5.6f, true));
    g.setColour (withAlphaFactor (colour, (on ? 1.0f : 0.58f) * alpha));
    g.drawFittedText (text, { area.getX() + 1, area.getY(), juce::jmax (area.getWidth() - 2, 0), area.getHeight() },
                      juce::Justification::centred, 1, 0.72f);
}

void Editor::drawOutputGainBar (juce::Graphics& g, juce::Rectangle<float> area, float gainDb, juce::Colour colour,
                                float alpha, bool enabled)
{
    if (area.isEmpty())
        return;

    // Maps -68..0 dB to an empty..full bar: -17 dB fills 0.75 of it. Gains above 0 dB also fill it
    // and differ only in the number.
    const auto f = juce::jlimit (0.0f, 1.0f, (gainDb + 68.0f) / 68.0f);
    const auto k = enabled ? 1.0f : 0.36f;
    g.setColour (withAlphaFactor (juce::Colours::black, 0.58f * alpha));
    g.fillRect (area);
    const auto filled = area.withWidth (f * area.getWidth());
    g.setColour (withAlphaFactor (colour, 0.78f * k * alpha));
    g.fillRect (filled);
    g.setColour (withAlphaFactor (colour, 0.46f * k * alpha));
    g.drawRect (area, 1.0f);

    // Rounded before the sign is chosen, so 0.4 and -0.4 both read 0 and 0.6 reads +1.
    const auto n = juce::roundToInt (gainDb);
    const auto text = n >= 1 ? "+" + juce::String (n) : juce::String (n);
    const auto textArea = juce::Rectangle<float> (area.getX() + 2.0f, area.getY(), juce::jmax (area.getWidth() - 4.0f, 0.0f),
                                                  area.getHeight()).toNearestInt();
    g.setFont (editorFont (8.0f, true));
    g.setColour (withAlphaFactor (colour, 0.86f * k * alpha));
    g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.74f);

    // The number is drawn a second time in black, clipped to the filled part, so that it stays
    // readable where the bar runs beneath it. Both passes must use the same font and textArea, or
    // the two halves of a digit would not meet at the bar's end.
    if (filled.getWidth() > 1.0f)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (filled.toNearestInt());
        g.setColour (withAlphaFactor (juce::Colours::black, 0.88f * k * alpha));
        g.drawFittedText (text, textArea, juce::Justification::centred, 1, 0.74f);
    }
}
