/*
 * Draws the editor's control buttons in code, choosing the look from a button's component ID,
 * toggle state and named properties. Both entry points decode these into a ButtonLook on every
 * call, so a changed property shows at the next repaint without any cache to renew. The background
 * function picks an accent colour, then lays fills, outline and extra marks over each other; the
 * text function picks its own colour and draws a phase sign, corner triangle, close cross or
 * caption. Nothing is kept between calls.
 */
#include "ControlButtonLookAndFeel.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"
#include "view/EditorScale.h"

namespace kestorpad
{
namespace
{
/** Everything the two drawing functions read from a button, decoded once. */
struct ButtonLook
{
    explicit ButtonLook (const juce::Button& button)
    {
        const auto& props = button.getProperties();
        const auto number = [&props] (const char* name, double fallback)
        {
            const auto* v = props.getVarPointer (name);
            // A property that is missing or void gives the fallback, so a button needs to set just
            // what differs from the defaults.
            return v == nullptr || v->isVoid() ? fallback : (double) *v;
        };
        const auto flag = [&props] (const char* name, bool fallback)
        {
            const auto* v = props.getVarPointer (name);
            return v == nullptr || v->isVoid() ? fallback : (bool) *v;
        };

        const auto& id = button.getComponentID();
        phase = id == "phaseButton";
        ui = id == "uiScaleButton";
        live = id == "liveModeButton";

        c = getComponentUiScale (button);
        toggles = button.getClickingTogglesState();
        toggledOn = button.getToggleState();
        // A button that doesn't toggle on clicks never counts as on here, even if its toggle state
        // is set; phaseOn looks at the state alone.
        on = toggles && toggledOn;
        phaseOn = phase && toggledOn;

        cornerSize = (float) number ("buttonCornerSize", 2.0);
        plainText = flag ("plainButtonText", false);
        toggleOnAlpha = (float) number ("toggleOnAlpha", 1.0);
        toggleOffAlpha = (float) number ("toggleOffAlpha", 0.4);
        d = button.isEnabled() ? 1.0f : (float) number ("disabledVisualAlpha", 0.34);
        binAction = flag ("browserBinAction", false);
        primaryAction = flag ("browserPrimaryAction", false);
        available = flag ("browserActionAvailable", true);
        closeAction = flag ("browserCloseAction", false);
        exactAccent = flag ("matrixExactAccent", false);
        // The slot look needs both flags: matrixSlotButton without matrixExactAccent has no
        // effect.
        slotButton = exactAccent && flag ("matrixSlotButton", false);
        muted = flag ("matrixSlotMuted", false);
        hasContent = flag ("matrixSlotHasContent", false);
        // The default depends on toggledOn, which must therefore be read first.
        filledFillAlpha = (float) number ("matrixFilledFillAlpha", toggledOn ? 0.8 : 0.62);
        activeFillAlpha = (float) number ("matrixActiveFillAlpha", 0.12);

        const auto* accentValue = props.getVarPointer ("matrixAccentArgb");
        // Going through 64 bits keeps all 32 colour bits, whether the value was stored as a
        // positive number or as a negative int: -1 and 0xffffffff give the same colour. 0 stands
        // for no accent.
        accentArgb = accentValue == nullptr ? 0u : (juce::uint32) (juce::int64) *accentValue;
    }

    /** The base alpha; accentAlpha is 0.88 for the background and 0.95 for the text. */
    float baseAlpha (bool highlighted, bool down, float accentAlpha) const
    {
        // Hover or press adds 0.15 to the resting value: a toggle that is off goes from 0.4 to
        // 0.55, and an exact accent from 0.88 to 1.03, which is then limited to 1.
        float a = highlighted || down ? 0.15f : 0.0f;

        if (exactAccent)       a += accentAlpha;
        else if (phase)        a += phaseOn ? 1.0f : 0.4f;
        else if (toggles)      a += on ? toggleOnAlpha : toggleOffAlpha;
        else                   a += 0.85f;

        return juce::jlimit (0.0f, 1.0f, a);
    }

    bool phase = false, ui = false, live = false;
    float c = 1.0f;
    bool toggles = false, toggledOn = false, on = false, phaseOn = false;
    float cornerSize = 2.0f;
    bool plainText = false;
    // d is the dimming factor for a disabled button and 1 for an enabled one.
    float toggleOnAlpha = 1.0f, toggleOffAlpha = 0.4f, d = 1.0f;
    bool binAction = false, primaryAction = false, available = true, closeAction = false;
    bool exactAccent = false, slotButton = false, muted = false, hasContent = false;
    float filledFillAlpha = 0.62f, activeFillAlpha = 0.12f;
    juce::uint32 accentArgb = 0;
};

using EditorPalette::atAlpha;
using EditorPalette::withAlphaMultiplied;

void fillRounded (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRoundedRectangle (r, corner);
}

void drawUiScaleBackground (juce::Graphics& g, juce::Rectangle<float> outer, float c, bool highlighted, bool down)
{
    // At rest nothing is filled; a press wins over hovering.
    const auto alpha = down ? 0.18f : (highlighted ? 0.10f : 0.0f);

    if (alpha > 0.0f)
        fillRounded (g, outer, 2.0f * c, atAlpha (EditorPalette::gold, alpha));
}

void drawSlotFills (juce::Graphics& g, const ButtonLook& look, juce::Colour x, juce::Rectangle<float> inner,
                    float innerCorner, float p, bool highlighted, bool down)
{
    // The layers go from content to hover or press to mute shade, so the shade dims both. An
    // enabled, muted slot that is off fills at 0.62 x 0.46, about 0.29, by default.
    if (look.hasContent && look.filledFillAlpha > 0.001f)
        fillRounded (g, inner, innerCorner,
                     withAlphaMultiplied (x, look.d * look.filledFillAlpha * (look.muted ? 0.46f : 1.0f)));

    if (down)
        fillRounded (g, inner, innerCorner, withAlphaMultiplied (x, 0.24f * p * look.d));
    else if (highlighted)
        fillRounded (g, inner, innerCorner, withAlphaMultiplied (x, 0.14f * p * look.d));

    if (look.muted && look.hasContent)
        fillRounded (g, inner, innerCorner, atAlpha (EditorPalette::shade, look.toggledOn ? 0.22f : 0.30f));
}

void drawOtherFills (juce::Graphics& g, const ButtonLook& look, juce::Colour x, juce::Rectangle<float> outer,
                     float corner, juce::Rectangle<float> inner, float innerCorner, float q,
                     bool highlighted, bool down)
{
    // The first match wins. A primary action and a lit live button are tinted even at rest, while
    // the exact accent's active fill shows only when the mouse is neither over nor pressing, as
    // the branch before it takes those cases.
    if (look.primaryAction)
        fillRounded (g, outer, corner, atAlpha (EditorPalette::binRed, q * (down ? 0.24f : (highlighted ? 0.18f : 0.09f))));
    else if (look.live && look.on)
        fillRounded (g, outer, corner, withAlphaMultiplied (x, q * (down ? 0.28f : (highlighted ? 0.22f : 0.14f))));
    else if (highlighted || down)
        fillRounded (g, outer, corner, withAlphaMultiplied (x, q * (down ? 0.18f : 0.10f)));
    else if (look.exactAccent && look.on)
        fillRounded (g, inner, innerCorner, withAlphaMultiplied (x, look.d * look.activeFillAlpha));
}

void drawMuteSlash (juce::Graphics& g, const ButtonLook& look, juce::Colour x, float w, float h, float t, bool highlighted)
{
    const auto c = look.c;
    // Keeps the slash clear of the outline. For a 20 x 20 button at scale 1, e is 2 and the line
    // runs from (2.5, 17.5) to (17.5, 2.5), bottom left to top right.
    const auto e = juce::jmax (2.0f * c, t);
    const auto slashW = juce::jmax (0.0f, (w - t) - 2.0f * e);
    const auto slashH = juce::jmax (0.0f, (h - t) - 2.0f * e);
    const auto colour = x.interpolatedWith (EditorPalette::cream, 0.18f);

    g.setColour (withAlphaMultiplied (colour, look.d * (highlighted ? 0.9f : 0.72f)));
    g.drawLine (t / 2.0f + e, t / 2.0f + e + slashH, t / 2.0f + e + slashW, t / 2.0f + e,
                juce::jmax (t, (float) juce::jmax (1, juce::roundToInt (1.15f * c))));
}

void drawPhaseSign (juce::Graphics& g, const juce::Button& button, const ButtonLook& look, juce::Colour y, float a)
{
    const auto c = look.c;
    const auto area = button.getLocalBounds().toFloat().reduced (4.0f * c);
    // The radius: an area of 20 x 20 gives 7.36. The stroke's ends lie 0.78 of it away on both
    // axes, about 1.1 radii from the centre, so they stick out just past the circle.
    const auto m = 0.368f * juce::jmin (area.getWidth(), area.getHeight());
    const auto centre = area.getCentre();

    juce::Path sign;
    sign.addEllipse (centre.x - m, centre.y - m, 2.0f * m, 2.0f * m);
    sign.startNewSubPath (centre.x - 0.78f * m, centre.y + 0.78f * m);
    sign.lineTo (centre.x + 0.78f * m, centre.y - 0.78f * m);

    // The glow is drawn first so that the sign lies on top of it; it fades with the base alpha a.
    juce::DropShadow (atAlpha (EditorPalette::gold, 0.6f * a), juce::roundToInt (3.0f * c), {}).drawForPath (g, sign);

    g.setColour (y);
    g.strokePath (sign, juce::PathStrokeType ((float) juce::jmax (1, juce::roundToInt (1.4f * c))));
}

void drawCloseCross (juce::Graphics& g, const juce::Button& button, float c, juce::Colour y)
{
    // A button smaller than 12 x scale gives a box of size 0 instead of a negative one.
    const juce::Rectangle<float> box (6.0f * c, 6.0f * c,
                                      juce::jmax (0.0f, (float) button.getWidth() - 12.0f * c),
                                      juce::jmax (0.0f, (float) button.getHeight() - 12.0f * c));
    juce::Path cross;
    cross.startNewSubPath (box.getTopLeft());
    cross.lineTo (box.getBottomRight());
    cross.startNewSubPath (box.getBottomLeft());
    cross.lineTo (box.getTopRight());

    g.setColour (y);
    g.strokePath (cross, juce::PathStrokeType ((float) juce::jmax (1, juce::roundToInt (1.35f * c)),
                                               juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void ControlButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                     bool highlighted, bool down)
{
    const ButtonLook look (button);
    const auto c = look.c;
    const auto w = (float) button.getWidth(), h = (float) button.getHeight();
    const auto a = look.baseAlpha (highlighted, down, 0.88f);

    // The line width is a whole number of pixels and at least 1: scale 1.5 gives 2.
    const auto t = (float) juce::jmax (1, juce::roundToInt (c));
    // Moving in by half the line width keeps the whole outline inside the button; inner then
    // starts half a line width inside the outline's inner edge.
    const juce::Rectangle<float> outer (t / 2.0f, t / 2.0f, juce::jmax (0.0f, w - t), juce::jmax (0.0f, h - t));
    const auto inner = outer.reduced (t);

    if (look.ui)
    {
        drawUiScaleBackground (g, outer, c, highlighted, down);
        // The scale button gets no outline, just its hover or press tint.
        return;
    }

    juce::Colour x = EditorPalette::gold;
    // An explicit accent beats the colours derived from the button's role.
    if (look.accentArgb != 0)              x = juce::Colour (look.accentArgb);
    else if (look.binAction)               x = EditorPalette::binRed;
    else if (look.live && look.on)         x = EditorPalette::liveRed;

    const auto corner = c * look.cornerSize;
    const auto innerCorner = juce::jmax (0.0f, corner - t);
    // Both dim an action that is unavailable: p acts on the outline and the slot fills, q on the
    // other fills.
    const auto p = look.available ? 1.0f : 0.58f;
    const auto q = look.available ? 1.0f : 0.72f;

    if (look.slotButton)
        drawSlotFills (g, look, x, inner, innerCorner, p, highlighted, down);
    else
        drawOtherFills (g, look, x, outer, corner, inner, innerCorner, q, highlighted, down);

    float outlineStrength = 0.48f;
    if (look.exactAccent)                  outlineStrength = look.muted ? 0.62f : 0.88f;
    else if (look.live && look.on)         outlineStrength = 0.82f;
    else if (look.primaryAction)           outlineStrength = 0.76f;

    // All factors multiply: a plain, enabled and available button at rest has an outline strength
    // of 0.48 x 0.85, about 0.41.
    g.setColour (withAlphaMultiplied (x, outlineStrength * a * p * look.d));
    g.drawRoundedRectangle (outer, corner, t);

    // Comes after the fills and outline, so the slash stays visible on a filled slot.
    if (look.slotButton && look.muted)
        drawMuteSlash (g, look, x, w, h, t, highlighted);

    if (look.primaryAction)
    {
        // A primary action gets a second, fainter ring just inside the first.
        g.setColour (atAlpha (EditorPalette::binText, 0.32f * a * p * look.d));
        g.drawRoundedRectangle (inner, innerCorner, t);
    }
}

void ControlButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const ButtonLook look (button);
    const auto c = look.c;
    const auto a = look.baseAlpha (highlighted, down, 0.95f);

    juce::Colour y = EditorPalette::gold;
    // Primary is tested before the BIN colour, so a button with both flags has the primary text
    // colour, while its background accent is still the BIN red.
    if (look.accentArgb != 0)              y = juce::Colour (look.accentArgb);
    else if (look.primaryAction)           y = juce::Colour (0xffe0a27e);
    else if (look.binAction)               y = EditorPalette::binText;
    else if (look.live && look.on)         y = EditorPalette::liveRed;

    // An enabled but unavailable plain button at rest comes to 0.62 x 0.85, about 0.53.
    y = withAlphaMultiplied (y, (look.available ? 1.0f : 0.62f) * a * (look.slotButton && look.muted ? 0.56f : 1.0f) * look.d);

    if (look.phase)
    {
        // The sign takes the place of the caption, as do the triangle and the cross below. y
        // already contains a, which is passed separately for the glow.
        drawPhaseSign (g, button, look, y, a);
        return;
    }

    const auto w = (float) button.getWidth(), h = (float) button.getHeight();

    if (look.ui)
    {
        juce::Path triangle;
        // Fills the half of the button towards its bottom right corner, 2 x scale from the edges.
        triangle.addTriangle (2.0f * c, h - 2.0f * c, w - 2.0f * c, h - 2.0f * c, w - 2.0f * c, 2.0f * c);
        g.setColour (y);
        g.fillPath (triangle);
        return;
    }

    if (look.closeAction)
    {
        drawCloseCross (g, button, c, y);
        return;
    }

    const auto padX = juce::roundToInt (4.0f * c), padY = juce::roundToInt (c);
    const auto area = button.getLocalBounds().reduced (padX, padY);

    g.setColour (y);
    g.setFont (makeEditorFont (10.0f * c, ! look.plainText));
    // Upper case is applied to the drawn text, leaving the button's own text as it is. One line
    // may be squeezed to 75 % of its width before it is shortened.
    g.drawFittedText (button.getButtonText().toUpperCase(), area, juce::Justification::centred, 1, 0.75f);
}
} // namespace kestorpad
