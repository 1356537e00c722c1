/*
 * Places two bars side by side in the middle of the given area and draws each one segment by
 * segment, taking colour, fill, glow and peak mark for a segment from meterSegmentState. The
 * levels are only read here, so painting does not alter the meters. A separate helper turns a
 * linear level into decibel text.
 */
#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"
#include "view/EditorScale.h"
#include "view/MeterSegments.h"

// The input ("I") and output ("O") meters: 36 segments of 2 dB each, lit from
// the bottom up by the level the tick keeps, with the held peak's segment drawn
// solid. The ballistics run in the tick (view/MeterBallistics).

namespace
{
const juce::Colour segmentBackground { 0xf0000000 };
const juce::Colour labelColour { 0xf2d7d7d7 };

using kestorpad::EditorPalette::withAlphaMultiplied;
} // namespace

void NewProjectAudioProcessorEditor::paintMeters (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || ! g.clipRegionIntersects (area))
        return;

    const auto c = kestorpad::clampUiScale (getUiScale());
    const auto bounds = area.toFloat();
    const auto x = bounds.getX() + 6.0f * c;
    const auto y = bounds.getY() + 4.0f * c;
    const auto width = juce::jmax (0.0f, bounds.getWidth() - 12.0f * c);
    const auto height = juce::jmax (0.0f, bounds.getHeight() - 8.0f * c);
    // Limited to the height available, so the bar height below cannot become negative in a very
    // small area.
    const auto labelHeight = juce::jmin (height, 6.0f * c);
    const auto barHeight = height - labelHeight;
    const auto barWidth = 8.0f * c;
    const auto gap = 6.0f * c;
    // Centres the pair: at scale 1 two bars of 8 and a gap of 6 take 22, so the input bar starts
    // 11 left of the middle and the output bar 14 further right.
    const auto inputX = x + width / 2.0f - (2.0f * barWidth + gap) / 2.0f;
    const auto outputX = inputX + barWidth + gap;

    paintMeter (g, { inputX, y, barWidth, barHeight }, inputMeter.levelDb, inputMeter.peakHoldDb);
    paintMeter (g, { outputX, y, barWidth, barHeight }, outputMeter.levelDb, outputMeter.peakHoldDb);

    g.setColour (labelColour);
    g.setFont (kestorpad::makeEditorFont (9.0f * c, false));

    for (const auto& [text, barX] : { std::pair<const char*, float> { "I", inputX }, { "O", outputX } })
        g.drawFittedText (text, juce::roundToInt (barX - 2.0f * c), juce::roundToInt (y + barHeight + 3.0f * c),
                          juce::roundToInt (barWidth + 4.0f * c), juce::roundToInt (labelHeight),
                          juce::Justification::centred, 1);
}

void NewProjectAudioProcessorEditor::paintMeter (juce::Graphics& g, juce::Rectangle<float> bar, float levelDb, float holdDb)
{
    // Gaps, insets and outlines stop growing at scale 2, while the bars themselves go on scaling.
    const auto c2 = juce::jmin (getUiScale(), 2.0f);
    const auto segmentGap = 0.8f * c2;
    // 36 segments have 35 gaps between them. At scale 1 a bar 208 high loses 28 to gaps, leaving 5
    // for each segment. The minimum height can make the stack taller than a short bar.
    const auto segmentHeight = juce::jmax ((bar.getHeight() - 35.0f * segmentGap) / 36.0f, 0.8f * c2);
    // Centred on the bar, so any excess height spills over equally at both ends.
    const auto top = bar.getCentreY() - (36.0f * segmentHeight + 35.0f * segmentGap) / 2.0f;
    const auto outline = (float) juce::jmax (1, juce::roundToInt (0.75f * c2));

    for (int i = 0; i < kestorpad::meterSegmentCount; ++i)
    {
        const auto segment = kestorpad::meterSegmentState (i, levelDb, holdDb);
        const auto colour = segment.colour;
        // Index 0 is the topmost segment; positions run downwards from there.
        const juce::Rectangle<float> box (bar.getX(), top + (float) i * (segmentHeight + segmentGap), bar.getWidth(), segmentHeight);
        const juce::Rectangle<float> inner (bar.getX() + 0.8f * c2, box.getY() + 0.18f * c2,
                                            juce::jmax (0.0f, bar.getWidth() - 1.6f * c2),
                                            juce::jmax (0.0f, segmentHeight - 0.36f * c2));

        g.setColour (segmentBackground);
        g.fillRect (box);
        g.setColour (withAlphaMultiplied (colour, 0.1f));
        g.fillRect (inner);
        // The outline's alpha factor runs from 0.13 without glow to 0.87 at a glow of 1, so unlit
        // segments stay faintly visible.
        g.setColour (withAlphaMultiplied (colour, 0.13f + 0.74f * segment.glow));
        g.drawRect (box, outline);

        if (segment.fill > 0.0f && inner.getWidth() > 0.0f && inner.getHeight() > 0.0f)
        {
            // Trims from the top so that a partly lit segment fills from below: with an inner
            // height of 10 and a fill of 0.3, 7 is cut and the lowest 3 remain.
            const auto lit = inner.withTrimmedTop (inner.getHeight() - segment.fill * inner.getHeight());
            // Both ends share one y, so the gradient runs from left to right, darker to brighter,
            // whatever the fill height.
            juce::ColourGradient gradient (withAlphaMultiplied (colour.darker (0.45f), 0.72f), inner.getX(), lit.getCentreY(),
                                           withAlphaMultiplied (colour.brighter (0.26f), 0.88f), inner.getRight(), lit.getCentreY(),
                                           false);
            gradient.addColour (0.52, withAlphaMultiplied (colour, 0.96f));
            g.setGradientFill (gradient);
            g.fillRect (lit);

            const auto highlightY = lit.getY() + 0.25f * c2;
            g.setColour (withAlphaMultiplied (colour.brighter (0.45f), 0.18f * segment.fill));
            g.drawLine (inner.getX() + 0.5f * c2, highlightY, inner.getRight() - 0.5f * c2, highlightY, outline);
        }

        // Drawn last, so the held peak's solid colour covers a partial fill in the same segment.
        if (segment.holdsPeak)
        {
            g.setColour (colour);
            g.fillRect (inner);
            g.drawRect (box, (float) juce::jmax (1, juce::roundToInt (0.9f * c2)));
        }
    }
}

juce::String NewProjectAudioProcessorEditor::formatDecibels (float linear)
{
    // Catches zero and negative input before the logarithm. Levels just above this limit, which is
    // -180 dB, are shown as -120.0 dB; 0.5 gives -6.0 dB.
    if (linear <= 1.0e-9f)
        return "-inf dB";

    return juce::String (juce::jmax (-120.0, 20.0 * std::log10 ((double) linear)), 1) + " dB";
}
