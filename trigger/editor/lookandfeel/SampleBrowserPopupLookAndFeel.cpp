/*
 * Measures and paints popup menus whose sizes all derive from one public scale, read afresh on
 * each call. A row is laid out by consuming a horizontal run: an icon or tick takes space from the
 * left, a submenu arrow from the right, and the text gets what is left. Measuring and painting
 * share the same font and the same upper-casing, so a change to either must be made in both
 * places.
 */
#include "SampleBrowserPopupLookAndFeel.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"
#include "view/EditorScale.h"
#include <cmath>

namespace kestorpad
{
namespace
{
/** A horizontal run of the item's content area that the parts consume from the left. */
struct ItemRun
{
    int left, top, remaining, height;

    // Never takes more than is left, so the run cannot become negative: with 10 remaining, take
    // (14) returns 10 and leaves an empty run at its right end.
    int take (int width)
    {
        const auto taken = juce::jmin (remaining, width);
        left += taken;
        remaining -= taken;
        return taken;
    }

    juce::Rectangle<int> rest() const { return { left, top, remaining, height }; }
};

// Needs at least one point, because the first is read before the loop checks for the end. The path
// stays open.
void strokePolyline (juce::Graphics& g, std::initializer_list<juce::Point<float>> points, float thickness)
{
    juce::Path line;
    auto it = points.begin();
    line.startNewSubPath (*it);

    while (++it != points.end())
        line.lineTo (*it);

    g.strokePath (line, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace

// These colours serve inherited drawing code that looks them up by ID, such as section headers.
// The background and item painting below use their own colours directly, so a recolouring has to
// touch both.
SampleBrowserPopupLookAndFeel::SampleBrowserPopupLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, EditorPalette::browserPanel);
    setColour (juce::PopupMenu::textColourId, EditorPalette::gold);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x29d5bf7a));
    setColour (juce::PopupMenu::highlightedTextColourId, EditorPalette::cream);
    setColour (juce::PopupMenu::headerTextColourId, EditorPalette::cream);
}

float SampleBrowserPopupLookAndFeel::s() const noexcept
{
    return clampUiScale (scale);
}

int SampleBrowserPopupLookAndFeel::r (float baseUnits) const noexcept
{
    return juce::roundToInt (baseUnits * s());
}

void SampleBrowserPopupLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto t = (float) juce::jmax (r (1.0f), 1);
    // A stroke is centred on its path, so the panel is inset by half the line width to keep the
    // outline inside the menu: at width 200 and t = 2 the panel spans 1 to 199 and the stroke 0 to
    // 200.
    const juce::Rectangle<float> panel (t / 2.0f, t / 2.0f, juce::jmax (0.0f, (float) width - t),
                                        juce::jmax (0.0f, (float) height - t));
    g.setColour (EditorPalette::browserPanel);
    g.fillRoundedRectangle (panel, 3.0f * s());
    g.setColour (juce::Colour (0x8ad5bf7a));
    g.drawRoundedRectangle (panel, 3.0f * s(), t);
}

void SampleBrowserPopupLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                       bool isSeparator, bool isActive, bool isHighlighted,
                                                       bool isTicked, bool hasSubMenu, const juce::String& text,
                                                       const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                       const juce::Colour* textColour)
{
    const auto scaleNow = s();

    if (isSeparator)
    {
        const auto inset = r (8.0f);
        g.setColour (juce::Colour (0x5cd5bf7a));
        g.fillRect (area.getX() + inset, area.getY() + area.getHeight() / 2,
                    juce::jmax (0, area.getWidth() - 2 * inset), juce::jmax (r (1.0f), 1));
        return;
    }

    const juce::Rectangle<int> inner (area.getX() + r (3.0f), area.getY() + r (2.0f),
                                      juce::jmax (0, area.getWidth() - 2 * r (3.0f)),
                                      juce::jmax (0, area.getHeight() - 2 * r (2.0f)));

    // An inactive item gets no highlight even under the mouse.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (0x29d5bf7a));
        g.fillRoundedRectangle (inner.toFloat(), 3.0f * scaleNow);
    }

    const auto side = r (7.0f);
    // At scale 1 a 100 by 22 row has an inner area of 94 by 18, and the run is 80 wide, starting 3
    // + 7 = 10 from the row's left edge.
    ItemRun run { inner.getX() + side, inner.getY(), juce::jmax (0, inner.getWidth() - 2 * side), inner.getHeight() };

    auto colour = textColour != nullptr ? *textColour : EditorPalette::gold;
    // Cream wins over an item's own colour while highlighted; otherwise that colour is kept,
    // dimmed when the item is inactive.
    if (isActive && isHighlighted)
        colour = EditorPalette::cream;
    else if (! isActive)
        colour = EditorPalette::withAlphaMultiplied (colour, 0.42f);

    // An icon takes precedence over a tick. At scale 1 both use 17 units (12 + 5 or 14 + 3), so
    // their texts line up, while a row with neither starts its text after 2.
    if (icon != nullptr)
    {
        const auto iconWidth = juce::jmin (r (12.0f), run.height, run.remaining);
        const juce::Rectangle<float> iconArea ((float) run.left, (float) run.top, (float) iconWidth, (float) run.height);
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred, isActive ? 0.85f : 0.35f);
        run.take (iconWidth);
        run.take (r (5.0f));
    }
    else if (isTicked)
    {
        // Read before take() moves the run's left edge, since the tick is drawn in the space being
        // taken.
        const auto boxLeft = run.left;
        const auto boxWidth = run.take (r (14.0f));
        const auto a = (float) r (2.0f), b = (float) r (5.0f);
        const auto tickH = juce::jmax (0.0f, (float) run.height - 2.0f * b);
        const auto tickW = juce::jmax (0.0f, (float) boxWidth - 2.0f * a);
        const auto x0 = (float) boxLeft + a, y0 = (float) run.top + b;

        g.setColour (colour);
        // At scale 1 in a run 18 high, the tick goes from (2, 9) down to (6, 13) and up to (12,
        // 5), measured from the run's top left.
        strokePolyline (g, { { x0, y0 + tickH / 2.0f }, { x0 + tickW / 2.0f - scaleNow, y0 + tickH }, { x0 + tickW, y0 } },
                        (float) juce::jmax (1, r (1.4f)));
        run.take (r (3.0f));
    }
    else
    {
        run.take (r (2.0f));
    }

    if (hasSubMenu)
    {
        const auto arrowWidth = juce::jmin (run.remaining, r (10.0f));
        // Shortens the run from the right without moving its left edge, so the text area ends
        // where the arrow begins.
        run.remaining -= arrowWidth;
        const auto x1 = (float) (run.left + run.remaining);
        const auto top = (float) run.top, height = (float) run.height;

        g.setColour (EditorPalette::withAlphaMultiplied (colour, 0.75f));
        strokePolyline (g, { { x1, top + 4.0f * scaleNow },
                             { x1 + (float) arrowWidth - 2.0f * scaleNow, top + height / 2.0f },
                             { x1, top + height - 4.0f * scaleNow } },
                        (float) juce::jmax (1, r (1.2f)));
    }

    // Set again because the arrow may have left a fainter colour behind; the shortcut text below
    // uses it too.
    g.setColour (colour);
    g.setFont (getPopupMenuFont());
    g.drawFittedText (text.toUpperCase(), run.rest(), juce::Justification::centredLeft, 1, 0.82f);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (makeEditorFont (7.5f * scaleNow, false));
        g.drawText (shortcutKeyText, run.rest(), juce::Justification::centredRight, true);
    }
}

juce::Font SampleBrowserPopupLookAndFeel::getPopupMenuFont()
{
    return makeEditorFont (9.0f * s(), true);
}

void SampleBrowserPopupLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                               int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = r (120.0f);
        idealHeight = r (7.0f);
        return;
    }

    // The standard item height is ignored. At scale 1 the extra 34 covers 20 of side margins, the
    // 2 before plain text and the 10 of a submenu arrow.
    idealHeight = r (22.0f);
    idealWidth = (int) std::ceil (getPopupMenuFont().getStringWidthFloat (text.toUpperCase())) + r (34.0f);
}

int SampleBrowserPopupLookAndFeel::getPopupMenuBorderSize()
{
    return r (2.0f);
}
} // namespace kestorpad
