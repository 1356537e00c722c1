/*
 * Draws the learn panel: the level trace, a sign that parts the trace while glow is up, the noise
 * floor readout and the LEARN button with its countdown. drawnLearnPanel first gathers processor
 * status, animation values and trace into one plain snapshot, and drawLearnPanel paints from that
 * snapshot together with the panel and button bounds. Layers are painted back to front, so the
 * order of the steps decides what covers what. Near-zero fades skip their layers entirely.
 */
#include "PluginEditor.h"
#include "EditorAnimation.h"
#include "EditorGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "PluginProcessor.h"
#include <cmath>

using Editor = TovaruautosamplerAudioProcessorEditor;
using Processor = TovaruautosamplerAudioProcessor;
namespace palette = zolvadeck::palette;
using palette::withAlphaFactor;
using zolvadeck::resources::editorFont;

namespace
{
// 1 outside the sign's span, falling to 0 over its first 7 units and rising
// again over its last 7.
float partingMask (float x, float left, float right)
{
    if (x < left || x > right)
        return 1.0f;
    // The left ramp is tested first, so in a span narrower than 14 units it wins where the two
    // ramps overlap.
    if (x < left + 7.0f)
        return 1.0f - zolvadeck::smoothStep01 ((x - left) / 7.0f);
    if (x <= right - 7.0f)
        return 0.0f;
    return zolvadeck::smoothStep01 ((x - (right - 7.0f)) / 7.0f);
}
} // namespace

// The processor's display history is copied without a lock: a paint may see a
// partly updated history, which the next paint replaces.
zolvadeck::drawn::LearnPanel Editor::drawnLearnPanel() const
{
    zolvadeck::drawn::LearnPanel panel;
    // The slot indexes processor status here and picks the colour later, so it is held to 0..4
    // before either use.
    panel.slot = juce::jlimit (0, 4, selectedSlot);
    const auto status = audioProcessor.getNoiseLearnStatus (panel.slot);
    panel.learning = status.learning;
    panel.learned = status.learned;
    // Rounded to whole decibels as displayed: -61.6 becomes -62, and smaller movements leave the
    // snapshot unchanged.
    panel.floorDb = status.learned ? (int) std::lround (status.floorDb) : 0;
    // The countdown and its bar show only while learning.
    panel.secondsLeft = status.learning ? status.secondsLeft : 0;
    panel.progress = status.learning ? status.progress : 0.0f;

    panel.glow = juce::jlimit (0.0f, 1.0f, learnPanel.glow);
    panel.shhhAlpha = juce::jlimit (0.0f, 1.0f, learnPanel.shhhAlpha);
    panel.floorFlash = juce::jlimit (0.0f, 1.0f, learnPanel.floorFlash);
    panel.warningFlash = juce::jlimit (0.0f, 1.0f, learnPanel.warningFlash);

    const auto lastIndex = audioProcessor.displayLastIndex.load();
    // A negative index marks an empty history. The trace fields then keep their defaults, and the
    // painter draws a plain line in the selected slot's colour.
    panel.traceEmpty = lastIndex < 0;
    if (panel.traceEmpty)
        return panel;

    panel.traceSlot = audioProcessor.displaySlot.load();
    panel.traceActive = audioProcessor.displayActive.load();
    panel.traceFromPreview = audioProcessor.displayFromPreview.load();
    static_assert (zolvadeck::drawn::traceLength == Processor::displayHistoryLength);
    // The history is a ring whose newest value is at lastIndex. Reading starts one past it, at the
    // oldest value: with lastIndex 10 the copy begins at 11, wraps round and ends with 10, so the
    // trace runs from old to new.
    for (int n = 0; n < Processor::displayHistoryLength; ++n)
        panel.trace[(size_t) n] = audioProcessor.displayHistory[(lastIndex + n + 1) % Processor::displayHistoryLength]
                                      .load (std::memory_order_relaxed);
    return panel;
}

void Editor::drawLearnPanel (juce::Graphics& g)
{
    const auto P = learnPanelBounds;
    const auto B = learnButtonBounds;
    // Nothing can be drawn until a layout has given the panel a size.
    if (P.getWidth() <= 0 || P.getHeight() <= 0)
        return;

    // Everything drawn comes from what the tick compares, so a panel that shows no change is never repainted.
    const auto shown = drawnLearnPanel();
    const auto sel = shown.slot;
    const auto sc = palette::slotColour (sel);
    const auto empty = shown.traceEmpty;
    const auto dc = empty ? sc : palette::slotColour (shown.traceSlot);
    const auto m = shown.glow, s = shown.shhhAlpha, fl = shown.floorFlash, wf = shown.warningFlash;

    const auto px = (float) P.getX(), py = (float) P.getY(), pw = (float) P.getWidth(), ph = (float) P.getHeight();
    const auto x0 = px + 9.0f, traceWidth = juce::jmax (pw - 18.0f, 0.0f);
    const auto traceHeight = juce::jmax (ph - 14.0f, 0.0f);
    // For the 48-unit panel at y 11 the trace height is 34, so the centre line is at y 35 and a
    // full-scale peak reaches 16.32 units above it.
    const auto yc = py + 7.0f + traceHeight / 2.0f, amplitude = 0.48f * traceHeight;
    const auto sign = zolvadeck::layout::learnSign (P, B);
    const auto bx = sign.left, bw = sign.width, br = sign.right();

    juce::Graphics::ScopedSaveState state (g);
    // Keeps the contents 3 units inside the panel's edge. The saved state restores the caller's
    // clip when the method returns.
    g.reduceClipRegion (P.getX() + 3, P.getY() + 3, juce::jmax (P.getWidth() - 6, 0), juce::jmax (P.getHeight() - 6, 0));

    g.setColour (withAlphaFactor (juce::Colours::black, 0.18f));
    g.fillRoundedRectangle (px + 4.0f, py + 3.0f, juce::jmax (pw - 8.0f, 0.0f), juce::jmax (ph - 6.0f, 0.0f), 2.0f);

    auto centreColour = withAlphaFactor (palette::gold, 0.2f);
    if (empty)
    {
        g.setColour (centreColour);
        g.drawLine (x0, yc, x0 + traceWidth, yc, 0.8f);
    }
    else
    {
        juce::Path upper, lower;
        bool startNew = true;
        for (int n = 0; n < Processor::displayHistoryLength; ++n)
        {
            // 192 points make 191 steps, so the first sample sits on x0 and sample 191 on the
            // right end of the trace.
            const auto x = x0 + (float) n * traceWidth / 191.0f;
            const auto v = shown.trace[(size_t) n];
            // The square root lifts quiet levels: 0.01 is drawn at a tenth of the amplitude.
            // Negative values are raised to zero first, since they have no real root.
            auto a = juce::jlimit (0.0f, 1.0f, std::sqrt (juce::jmax (v, 0.0f))) * amplitude;
            if (m > 0.01f)
            {
                // Blends between the full trace and the parted one: under the middle of the sign
                // the mask is 0, so glow 0.5 halves the height and glow 1 flattens it.
                const auto k = 1.0f - (1.0f - partingMask (x, bx, br)) * m;
                if (k <= 0.015f)
                {
                    // Where almost nothing is left the point is dropped and the next visible one
                    // starts a new sub-path; otherwise a line would be drawn straight across the
                    // sign.
                    startNew = true;
                    continue;
                }
                a *= k;
            }
            if (startNew)
            {
                upper.startNewSubPath (x, yc - a);
                // The lower curve mirrors the upper one at 72 % of its height.
                lower.startNewSubPath (x, yc + 0.72f * a);
                startNew = false;
            }
            else
            {
                upper.lineTo (x, yc - a);
                lower.lineTo (x, yc + 0.72f * a);
            }
        }

        const auto strength = shown.traceActive ? 0.96f : 0.54f;
        // Both curves go into one path so that a single shadow is drawn beneath them, before
        // either stroke.
        juce::Path both (upper);
        both.addPath (lower);
        shadows.drawForPath (g, both, withAlphaFactor (dc, 0.34f * strength), 8, getUiScaleFactor());
        const juce::PathStrokeType rounded (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        g.setColour (withAlphaFactor (dc, 0.28f * strength));
        g.strokePath (lower, rounded);
        g.setColour (withAlphaFactor (dc.interpolatedWith (juce::Colours::white, shown.traceFromPreview ? 0.24f : 0.12f),
                                      strength));
        g.strokePath (upper, juce::PathStrokeType (1.15f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        centreColour = withAlphaFactor (dc, 0.24f * strength);
    }

    g.setColour (centreColour);
    if (m > 0.01f)
    {
        // The centre line stops at both sides of the sign. The limits keep a sign wider than the
        // trace from pulling the line past the trace's ends.
        g.drawLine (x0, yc, juce::jmax (bx, x0), yc, 0.6f);
        g.drawLine (juce::jmin (bx + bw, x0 + traceWidth), yc, x0 + traceWidth, yc, 0.6f);
    }
    else
    {
        g.drawLine (x0, yc, x0 + traceWidth, yc, 0.6f);
    }

    if (m > 0.01f)
    {
        // The dark backing is solid in the middle and fades out over at most 7 units at each side.
        // Half the width is the limit, so the two fades cannot overlap in a narrow sign.
        const auto e = juce::jmin (bw / 2.0f, 7.0f);
        const auto backing = withAlphaFactor (juce::Colours::black, 0.94f * m);
        g.setColour (backing);
        g.fillRect (bx + e, sign.top, juce::jmax (bw - 2.0f * e, 0.0f), sign.height);
        g.setGradientFill (juce::ColourGradient (backing.withAlpha ((juce::uint8) 0), bx, 0.0f, backing, bx + e, 0.0f, false));
        g.fillRect (bx, sign.top, e, sign.height);
        g.setGradientFill (juce::ColourGradient (backing, bx + bw - e, 0.0f, backing.withAlpha ((juce::uint8) 0), bx + bw,
                                                 0.0f, false));
        g.fillRect (bx + bw - e, sign.top, e, sign.height);
    }

    if (s > 0.01f)
    {
        if (smileyDrawable != nullptr)
        {
            // The tinted copy is kept until the slot colour changes. Each new copy comes from the
            // untouched drawing, because the replacement looks for black, which a copy already
            // tinted would no longer have.
            if (tintedSmiley == nullptr || tintedSmileyColour != sc)
            {
                tintedSmiley = smileyDrawable->createCopy();
                tintedSmiley->replaceColour (juce::Colours::black, sc);
                tintedSmileyColour = sc;
            }
            // With a sign height of 30 the icon is 27 units square.
            const auto z = juce::jlimit (20.0f, 28.0f, sign.height - 3.0f);
            tintedSmiley->drawWithin (g, { bx + 5.0f, py + 3.0f, z, z }, juce::RectanglePlacement::centred, s);
        }

        int dots = 3;
        if (shown.learning)
        {
            // The dots run through 0 to 3 five times over the whole progress: at 0.5 there are 2.5
            // cycles done, the fraction 0.5 times 4 gives 2 dots. When not learning, all three
            // stay.
            const auto cycles = 5.0f * shown.progress;
            dots = juce::jlimit (0, 3, (int) std::floor ((cycles - std::floor (cycles)) * 4.0f));
        }
        g.setFont (editorFont (8.9f, true));
        g.setColour (withAlphaFactor (sc, 0.96f * s));
        const juce::Rectangle<int> textBox (juce::roundToInt (bx + 24.0f), P.getY() + 15,
                                            juce::roundToInt (juce::jmax (bw - 32.0f, 1.0f) + 7.0f), 10);
        g.drawFittedText ("Shhh" + juce::String::repeatedString (".", dots), textBox, juce::Justification::centredLeft, 1,
                          0.72f);
    }

    const auto readoutY = P.getY() + P.getHeight() - 12;
    g.setFont (editorFont (7.9f, true));
    // A floor flash of 1 moves the text 58 % of the way to white and makes it fully opaque; at 0
    // it is the slot colour at 0.96.
    g.setColour (withAlphaFactor (sc.interpolatedWith (juce::Colours::white, 0.58f * fl), 0.96f + 0.04f * fl));
    const auto floorText = shown.learned ? "NF " + juce::String (shown.floorDb) + "dB"
                                          : juce::String ("NF --");
    g.drawFittedText (floorText, { P.getX() + 10, readoutY, 72, 8 }, juce::Justification::centredLeft, 1, 0.72f);
    g.setColour (sc.withAlpha ((juce::uint8) 245));
    g.drawFittedText ("SL" + juce::String (sel + 1), { P.getRight() - 40, readoutY, 30, 8 },
                      juce::Justification::centredRight, 1, 0.72f);

    // The half-unit inset centres the 1-unit outline inside the button's edge.
    const juce::Rectangle<float> r ((float) B.getX() + 0.5f, (float) B.getY() + 0.5f,
                                    juce::jmax ((float) B.getWidth() - 1.0f, 0.0f), juce::jmax ((float) B.getHeight() - 1.0f, 0.0f));
    const juce::Rectangle<int> textBox (B.getX() + 2, B.getY(), juce::jmax (B.getWidth() - 4, 0), juce::jmax (B.getHeight(), 0));
    const auto text = shown.learning ? juce::String (shown.secondsLeft) + " sec" : juce::String ("LEARN");

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 26));
    g.fillRoundedRectangle (r, 2.0f);
    // The warning glow and tint go under the bar, outline and text.
    if (wf > 0.0f)
    {
        juce::Path halo;
        halo.addRoundedRectangle (r.expanded (1.0f), 2.5f);
        shadows.drawForPath (g, halo, withAlphaFactor (sc.interpolatedWith (juce::Colours::white, 0.45f), 0.58f * wf), 8,
                             getUiScaleFactor());
        g.setColour (withAlphaFactor (sc, 0.18f * wf));
        g.fillRoundedRectangle (r, 2.0f);
    }

    const auto progress = juce::jlimit (0.0f, 1.0f, shown.progress);
    // The bar shows the time left, so it shrinks towards the left: at progress 0.25 a 47-unit
    // button has 35.25 units of bar.
    const auto barWidth = juce::jmax ((1.0f - progress) * r.getWidth(), 0.0f);
    // Fades the bar in over the first 8 % of progress; at 0.04 it is at half strength.
    const auto fadeIn = juce::jlimit (0.0f, 1.0f, progress / 0.08f);
    const auto showBar = shown.learning && barWidth > 0.5f;
    const juce::Rectangle<float> bar (r.getX(), r.getY(), barWidth, r.getHeight());
    if (showBar)
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (B);
        g.setColour (withAlphaFactor (sc, 0.78f * fadeIn));
        g.fillRect (bar);
    }

    const auto outline = withAlphaFactor (sc.interpolatedWith (juce::Colours::white, 0.42f * wf),
                                          shown.learning ? 0.96f : 0.66f + 0.3f * wf);
    g.setColour (outline);
    g.drawRoundedRectangle (r, 2.0f, 1.0f + 0.6f * wf);
    g.setFont (editorFont (7.9f, true));
    g.drawFittedText (text, textBox, juce::Justification::centred, 1, 0.72f);

    // The text is drawn again in black, clipped to the bar, so letters are dark over the bar and
    // coloured beyond it. Both passes need the same box and font to line up exactly.
    if (showBar)
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (bar.getSmallestIntegerContainer().getIntersection (B));
        g.setColour (withAlphaFactor (juce::Colours::black, 0.88f * fadeIn));
        g.drawFittedText (text, textBox, juce::Justification::centred, 1, 0.72f);
    }
}
