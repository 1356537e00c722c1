/*
 * Draws the header's buttons and labels and sets the popup menu colours. Named properties on each
 * component adjust the corners, fills and borders, with defaults where a property is unset. A
 * button's background is painted in layers of body, hover or press overlay and outline, and its
 * text or glyph is drawn by a separate method. Both use drawsEnabled, so a dimmed button fades as
 * a whole.
 */
#include "HeaderControlLookAndFeel.h"
#include "EditorPalette.h"
#include "EditorResources.h"

namespace zolvadeck
{
namespace
{
// The fallback applies when the property is absent; a stored 0 is returned as 0.
double numberProperty (const juce::Component& c, const char* name, double fallback)
{
    const auto* value = c.getProperties().getVarPointer (name);
    return value != nullptr ? (double) *value : fallback;
}

bool flagProperty (const juce::Component& c, const char* name)
{
    const auto* value = c.getProperties().getVarPointer (name);
    return value != nullptr && (bool) *value;
}

juce::Rectangle<float> bodyOf (const juce::Component& c)
{
    // The half-pixel inset puts a 1 pixel outline exactly on the pixel grid: an 80 by 24 component
    // gives a 79 by 23 body at 0.5, 0.5. The lower limit stops an empty component from producing a
    // negative size.
    return { 0.5f, 0.5f, juce::jmax ((float) c.getWidth() - 1.0f, 0.0f), juce::jmax ((float) c.getHeight() - 1.0f, 0.0f) };
}

bool parentsEnabled (const juce::Component& c)
{
    // The walk starts at the component itself, so its own state counts as well as its parents'.
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}
} // namespace

HeaderControlLookAndFeel::HeaderControlLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff050604));
    setColour (juce::PopupMenu::textColourId, palette::gold);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::gold.withAlpha ((juce::uint8) 0x33));
    setColour (juce::PopupMenu::highlightedTextColourId, palette::cream);
}

// "forceDimmed" changes the look alone. A button can be drawn as disabled and still take clicks,
// as the listen button does when refreshControls sets the property.
bool HeaderControlLookAndFeel::drawsEnabled (const juce::Component& c)
{
    return parentsEnabled (c) && ! flagProperty (c, "forceDimmed");
}

float HeaderControlLookAndFeel::headerFontHeight (int buttonHeight) noexcept
{
    // A 30 pixel button gets 12.9. The limits take hold below about 23 and above about 37 pixels.
    return juce::jlimit (10.0f, 16.0f, 0.43f * (float) buttonHeight);
}

void HeaderControlLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool down)
{
    const auto r = bodyOf (button);
    // The corner size grows with the UI scale just for buttons that ask for it: the default 3 at a
    // scale of 1.5 becomes 4.5.
    const auto scale = flagProperty (button, "scaleCornerWithUi") ? numberProperty (button, "uiScale", 1.0) : 1.0;
    const auto corner = (float) (numberProperty (button, "buttonCornerSize", 3.0) * scale);
    const bool enabled = drawsEnabled (button);

    const auto onColour = button.findColour (juce::TextButton::buttonOnColourId);
    const auto accent = flagProperty (button, "borderUsesButtonColour") ? button.findColour (juce::TextButton::buttonColourId)
                                                                        : palette::accent;
    juce::Colour outline;

    // A button that is on gets its tinted fill even with "transparentFill", which affects the off
    // state alone.
    if (button.getToggleState())
    {
        g.setColour (palette::alphaTimes (onColour, (float) numberProperty (button, "activeFillAlpha", 0.14)));
        g.fillRoundedRectangle (r, corner);
        outline = palette::alphaTimes (onColour, 0.92f);
    }
    else
    {
        // The disabled border has a fixed strength, so "borderAlpha" has no effect then.
        outline = palette::alphaTimes (accent, enabled ? (float) numberProperty (button, "borderAlpha", 0.88) : 0.32f);
        if (! flagProperty (button, "transparentFill"))
        {
            g.setColour (palette::headerDarkBody);
            g.fillRoundedRectangle (r, corner);
        }
    }

    if (enabled)
    {
        // Pressed wins over hover, since a pressed button is normally hovered too. An alpha
        // property of 0 switches that overlay off.
        const auto overlay = down ? numberProperty (button, "pressedFillAlpha", 0.22)
                           : highlighted ? numberProperty (button, "hoverFillAlpha", 0.13) : 0.0;
        if (overlay > 0.0)
        {
            g.setColour (palette::alphaTimes (accent, (float) overlay));
            g.fillRoundedRectangle (r, corner);
        }
    }

    // The outline comes last so that the fills do not cover its inner half.
    g.setColour (outline);
    g.drawRoundedRectangle (r, corner, 1.0f);
}

juce::Font HeaderControlLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return resources::editorFont (headerFontHeight (buttonHeight), true);
}

// Lens and handle share a box inset by two sevenths of the height. A 28 by 28 button has a 12
// pixel box at 8, a lens of 6.96 at 9.56, and a handle from about 15.4 to 19.04. The lens is moved
// up and left by 8% of the box to leave room for the handle, which starts just inside the rim so
// that the strokes join.
HeaderControlLookAndFeel::Magnifier HeaderControlLookAndFeel::magnifierFor (float w, float h) noexcept
{
    const auto inset = juce::jmax (h * 2.0f / 7.0f, 1.0f);
    const auto innerW = juce::jmax (w - 2.0f * inset, 0.0f);
    const auto innerH = juce::jmax (h - 2.0f * inset, 0.0f);
    const auto lensW = 0.58f * innerW, lensH = 0.58f * innerH;
    const juce::Rectangle<float> lens (inset + (innerW - lensW) / 2.0f - 0.08f * innerW,
                                       inset + (innerH - lensH) / 2.0f - 0.08f * innerH, lensW, lensH);
    const juce::Line<float> handle (lens.getX() + 0.84f * lensW, lens.getY() + 0.84f * lensH,
                                    inset + innerW - 0.08f * innerW, inset + innerH - 0.08f * innerH);
    return { lens, handle, juce::jmax (0.13f * innerH, 1.0f) };
}

void HeaderControlLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    g.setColour (palette::alphaTimes (colour, drawsEnabled (button) ? 1.0f : 0.42f));

    const auto w = button.getWidth(), h = button.getHeight();
    const auto id = button.getComponentID();

    // The component ID selects the drawing, so renaming the ID would turn the magnifier into
    // ordinary button text.
    if (id == "uiScaleButton")
    {
        const auto m = magnifierFor ((float) w, (float) h);
        juce::Path glyph;
        glyph.addEllipse (m.lens);
        glyph.startNewSubPath (m.handle.getStart());
        glyph.lineTo (m.handle.getEnd());
        g.strokePath (glyph, juce::PathStrokeType (m.thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    if (id == "helpButton")
    {
        const auto inset = juce::jmax ((float) h * 2.0f / 7.0f, 1.0f);
        const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (inset).toNearestInt();
        // The font is taller than its box because the inset leaves little room: a 28 pixel button
        // has a 12 pixel area and a font of 16.2. The fitted text may be squeezed to half its
        // width.
        g.setFont (resources::editorFont (juce::jmax ((float) area.getHeight() * 1.35f, 6.0f), true));
        g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.5f);
        return;
    }

    g.setFont (getTextButtonFont (button, h));
    const juce::Rectangle<int> area (4, 2, juce::jmax (w - 8, 0), juce::jmax (h - 4, 0));
    // Upper case is applied while drawing, so the button's stored text keeps its own case. Long
    // text is narrowed to 75% at most before it is shortened.
    g.drawFittedText (button.getButtonText().toUpperCase(), area, juce::Justification::centred, 1, 0.75f);
}

juce::Font HeaderControlLookAndFeel::getLabelFont (juce::Label& label)
{
    return flagProperty (label, "valueLabel") ? resources::editorFont (13.0f, true) : resources::editorFont (9.0f, false);
}

// Value labels get a dark rounded box beneath the text, and other labels are text alone.
void HeaderControlLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    if (flagProperty (label, "valueLabel"))
    {
        const auto r = bodyOf (label);
        g.setColour (juce::Colour (0xd105070a));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (juce::Colour (0xd92b4f63));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }

    const auto colour = label.findColour (juce::Label::textColourId);
    // Labels fade when they or a parent are disabled; "forceDimmed" is not consulted here.
    g.setColour (parentsEnabled (label) ? colour : palette::alphaTimes (colour, 0.42f));
    g.setFont (getLabelFont (label));
    const juce::Rectangle<int> area (3, 0, juce::jmax (label.getWidth() - 6, 0), juce::jmax (label.getHeight(), 0));
    g.drawFittedText (label.getText(), area, label.getJustificationType(), 1, 0.78f);
}
} // namespace zolvadeck
