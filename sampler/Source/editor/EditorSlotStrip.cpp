/*
 * Paints the five slot cards and the selected slot's meter, skipping the pieces that inClip leaves
 * out. drawSlotStrip() works from back to front: the unselected cards, the selection shapes, the
 * meter, the selected card and last its outline. drawSlotCard() fills in one card from the
 * processor's slot info, and makeSlotCardPath() gives the outline that joins a card to the meter.
 * Brightness is one factor throughout: 1 for an active selected slot, 0.6 for another active one
 * and 0.2 for an inactive one.
 */
#include "PluginEditor.h"
#include "EditorGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace palette = zolvadeck::palette;
using palette::withAlphaFactor;
using zolvadeck::resources::editorFont;

namespace
{
// The half-unit inset puts a one-unit outline on whole pixels at x1. A card 100 wide gets a body
// 97 wide with a widthLess of 3.
juce::Rectangle<float> cardBody (juce::Rectangle<int> r, float widthLess)
{
    return { (float) r.getX() + 0.5f, (float) r.getY() + 0.5f, juce::jmax ((float) r.getWidth() - widthLess, 0.0f),
             juce::jmax ((float) r.getHeight() - 1.0f, 0.0f) };
}
} // namespace

void Editor::drawSlotStrip (juce::Graphics& g, const zolvadeck::StripInClip& inClip)
{
    const auto sel = juce::jlimit (0, 4, selectedSlot);
    std::array<bool, 5> active {};
    for (int i = 0; i < 5; ++i)
        active[(size_t) i] = audioProcessor.getSlotInfo (i).active;

    for (int i = 0; i < 5; ++i)
    {
        if (i == sel || ! inClip.cards[(size_t) i])
            continue;
        const auto k = active[(size_t) i] ? 0.6f : 0.2f;
        const auto body = cardBody (slotCardBounds[(size_t) i], 3.0f);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 189));
        g.fillRoundedRectangle (body, 3.0f);
        g.setColour (withAlphaFactor (palette::slotColour (i), 0.82f * k));
        g.drawRoundedRectangle (body, 3.0f, 1.0f);
        drawSlotCard (g, i, false, 1.0f);
    }

    // During a switch more than one slot can have an amount above 0.01, so the shape fading out
    // and the one fading in are both drawn. The selected slot gets only its fill here, as its card
    // would cover part of an outline drawn now.
    for (int i = 0; i < 5; ++i)
    {
        const auto e = slotSelectAmount[(size_t) i];
        if (e <= 0.01f || ! inClip.outlines[(size_t) i])
            continue;
        const auto k = ! active[(size_t) i] ? 0.2f : i == sel ? 1.0f : 0.6f;
        const auto path = makeSlotCardPath (i, e);
        g.setColour (withAlphaFactor (juce::Colours::black, 0.84f * e));
        g.fillPath (path);
        if (i != sel)
        {
            g.setColour (withAlphaFactor (palette::slotColour (i), 0.98f * k * e));
            g.strokePath (path, juce::PathStrokeType (1.0f));
        }
    }

    if (inClip.meter)
    {
        juce::Graphics::ScopedSaveState state (g);
        // The meter's segments take up a fixed height around the column's middle, so the clip
        // keeps them inside shorter bounds.
        g.reduceClipRegion (slotMeterBounds[(size_t) sel]);
        const auto& meter = meters[(size_t) sel];
        drawSlotMeter (g, slotMeterBounds[(size_t) sel], meter.levelDb, meter.peakDb);
    }
    if (inClip.cards[(size_t) sel])
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 235));
        g.fillRoundedRectangle (cardBody (slotCardBounds[(size_t) sel], 1.0f), 3.0f);
        drawSlotCard (g, sel, true, 1.0f);
    }
    if (inClip.outlines[(size_t) sel])
    {
        const auto e = slotSelectAmount[(size_t) sel];
        const auto base = active[(size_t) sel] ? 1.0f : 0.2f;
        g.setColour (withAlphaFactor (palette::slotColour (sel), 0.98f * base * e));
        g.strokePath (makeSlotCardPath (sel, e), juce::PathStrokeType (1.0f));
    }
}

void Editor::drawSlotCard (juce::Graphics& g, int slot, bool selected, float alpha)
{
    if (alpha <= 0.0f)
        return;

    const auto info = audioProcessor.getSlotInfo (slot);
    const auto i = (size_t) slot;
    const auto r = slotCardBounds[i];
    const auto c = palette::slotColour (slot);
    const auto k = (info.active ? (selected ? 1.0f : 0.6f) : 0.2f) * alpha;

    g.setFont (editorFont (7.9f, true));
    g.setColour (withAlphaFactor (c, 0.96f * k));
    g.drawFittedText ("SL" + juce::String (slot + 1), { r.getX() + 3, r.getY() + 3, 17, 8 },
                      juce::Justification::centredLeft, 1, 0.72f);

    drawLeadStar (g, leadMarkerBounds[i].toFloat(), c, k, info.isLead);
    drawInputFormatRings (g, { (float) r.getX() + 28.0f, (float) r.getY() + 3.0f, 8.0f, 8.0f }, info.stereo,
                          withAlphaFactor (c, k));
    drawSlotFlagButton (g, soloButtonBounds[i], "S", c, info.solo, k);
    // The M takes the red only while muted; otherwise it has the slot's colour like the S.
    drawSlotFlagButton (g, muteButtonBounds[i], "M", info.muted ? palette::muteRed : c, info.muted, k);

    // The name is left out while the rename field lies over it.
    if (renamingSlot != slot)
    {
        g.setFont (editorFont (7.9f, true));
        g.setColour (withAlphaFactor (palette::cream, 0.78f * k));
        g.drawFittedText (info.name, slotNameBounds[i], juce::Justification::centredLeft, 1, 0.64f);
    }

    const auto gain = outputGainBounds[i];
    g.setFont (editorFont (5.9f, true));
    g.setColour (withAlphaFactor (c, 0.9f * k));
    g.drawFittedText ("OUT", { r.getX() + 3, gain.getY(), 14, gain.getHeight() }, juce::Justification::centredLeft, 1,
                      0.7f);
    // The bar keeps showing the gain but is dimmed until the slot has an input and there are
    // takes.
    drawOutputGainBar (g, gain.toFloat(), info.outputGainDb, c, k, info.hasInput && audioProcessor.hasAnyTakes());
}

juce::Path Editor::makeSlotCardPath (int slot, float amount)
{
    juce::Path p;
    if (slot < 0 || slot > 4)
        return p;

    const auto row = zolvadeck::layout::slotRow (slot);
    const auto r = row.card.toFloat();
    const auto m = row.meter.toFloat();

    // The amount only picks the shape: up to 0.001 gives the plain rounded card, more gives the
    // full joined outline. The fade itself comes from the opacity drawSlotStrip() uses. A slot
    // outside 0..4 has already returned an empty path.
    if (juce::jlimit (0.0f, 1.0f, amount) <= 0.001f)
    {
        p.addRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f),
                               juce::jmax (r.getHeight() - 1.0f, 0.0f), 3.0f);
        return p;
    }

    const auto a = r.getX(), b = r.getY(), right = r.getRight(), bottom = r.getBottom();
    // h is the left side of the box around the meter, 2 units right of the card, and x2 its right
    // side, 2 units past the meter. The path runs clockwise from the box's top left and comes back
    // through the card.
    const auto h = right + 2.0f, x2 = m.getRight() + 2.0f, top = m.getY(), base = m.getBottom();

    p.startNewSubPath (h + 3.0f, top);
    p.lineTo (x2 - 3.0f, top);
    p.quadraticTo (x2, top, x2, top + 3.0f);
    p.lineTo (x2, base - 3.0f);
    p.quadraticTo (x2, base, x2 - 3.0f, base);
    p.lineTo (h + 3.0f, base);
    p.quadraticTo (h, base, h, base - 3.0f);

    // Going up the box's left side to the card needs room for the rounded corners. With base at
    // 200, a card bottom of 150 lets the line climb to 153 and curve into the card. A bottom of
    // 198 leaves no room, so the path goes to the card's right edge at base instead.
    if (bottom < base - 3.0f)
    {
        p.lineTo (h, bottom + 3.0f);
        p.quadraticTo (h, bottom, right, bottom);
    }
    else
    {
        p.quadraticTo (h, base, right, base);
    }

    p.lineTo (a + 3.0f, bottom);
    p.quadraticTo (a, bottom, a, bottom - 3.0f);
    p.lineTo (a, b + 3.0f);
    p.quadraticTo (a, b, a + 3.0f, b);

    // The same choice at the top: with top at 20, a card starting at 60 gets a curve and a climb
    // from 57 to 23, while one starting at 22 is joined to the box by a single line.
    if (b > top + 3.0f)
    {
        p.lineTo (right, b);
        p.quadraticTo (h, b, h, b - 3.0f);
        p.lineTo (h, top + 3.0f);
        p.quadraticTo (h, top, h + 3.0f, top);
    }
    else
    {
        p.lineTo (h + 3.0f, top);
    }
    p.closeSubPath();
    return p;
}
