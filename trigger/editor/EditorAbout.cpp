#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"

// The about overlay: a click on the logo fades in a panel over the matrix and
// scope with the logo, the version and the maker; any further press hides it
// at once. The tick fades aboutAlpha; paint calls paintAboutOverlay.

namespace
{
/** An RGB colour at an alpha factor: alpha round(255 x factor), at most 255. */
juce::Colour rgbAtAlpha (juce::uint32 rgb, float factor)
{
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * factor));
    return juce::Colour ((juce::uint32) alpha << 24 | (rgb & 0xffffffu));
}

/** The top of the free area, min(height, free) high; the free area shrinks by it. */
juce::Rectangle<int> takeRow (juce::Rectangle<int>& free, int height)
{
    return free.removeFromTop (juce::jmin (height, free.getHeight()));
}
} // namespace

juce::Rectangle<int> NewProjectAudioProcessorEditor::getLogoBox() const noexcept
{
    return scaledRect ((float) logoPosition.x, (float) logoPosition.y, 156.0f, 46.0f);
}

bool NewProjectAudioProcessorEditor::openAboutOverlayAt (juce::Point<int> point)
{
    if (logoDrawable == nullptr || ! getLogoBox().contains (point))
        return false;

    aboutVisible = true;

    if (instanceLinkListVisible)
        hideInstanceLinkList();

    setMainControlsVisible (false);
    repaint (overlayArea);
    return true;
}

bool NewProjectAudioProcessorEditor::closeAboutOverlay()
{
    if (! aboutVisible)
        return false;

    aboutVisible = false;
    aboutAlpha = 0.0f;
    setMainControlsVisible (! sampleBrowserVisible);
    repaint (overlayArea);
    return true;
}

void NewProjectAudioProcessorEditor::paintAboutLogo (juce::Graphics& g, juce::Rectangle<int> row, float alpha)
{
    // The vector logo is rendered once per row size and pixel density; the fade only blends it.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (row != aboutLogoCacheRow || density != aboutLogoCacheDensity || ! aboutLogoCache.isValid())
    {
        aboutLogoCache = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) row.getWidth() * density)),
                                      juce::jmax (1, juce::roundToInt ((float) row.getHeight() * density)), true);
        juce::Graphics cache (aboutLogoCache);
        logoDrawable->drawWithin (cache, aboutLogoCache.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        aboutLogoCacheRow = row;
        aboutLogoCacheDensity = density;
    }

    g.setOpacity (alpha);
    g.drawImageTransformed (aboutLogoCache, juce::AffineTransform::scale (1.0f / density)
                                                .translated ((float) row.getX(), (float) row.getY()));
    g.setOpacity (1.0f);
}

void NewProjectAudioProcessorEditor::paintAboutOverlay (juce::Graphics& g, juce::Rectangle<int> area, float alpha)
{
    if (area.isEmpty() || alpha <= 0.0f)
        return;

    const auto s = getUiScale();
    const auto a = juce::jlimit (0.0f, 1.0f, alpha);

    const auto panelInsetX = 32.0f * s;
    const auto panelInsetY = 22.0f * s;
    const auto panel = juce::Rectangle<float> (area.toFloat().getX() + panelInsetX, area.toFloat().getY() + panelInsetY,
                                               juce::jmax (0.0f, (float) area.getWidth() - 2.0f * panelInsetX),
                                               juce::jmax (0.0f, (float) area.getHeight() - 2.0f * panelInsetY));
    g.setColour (rgbAtAlpha (0xf2e8d1, 0.18f * a));
    g.fillRoundedRectangle (panel, 10.0f * s);
    g.setColour (rgbAtAlpha (0xd5bf7a, 0.45f * a));
    g.drawRoundedRectangle (panel, 10.0f * s, scaledStroke (1.0f));

    const auto rounded = panel.getSmallestIntegerContainer();
    auto free = juce::Rectangle<int> (rounded.getX() + scaled (16), rounded.getY() + scaled (14),
                                      juce::jmax (0, rounded.getWidth() - 2 * scaled (16)),
                                      juce::jmax (0, rounded.getHeight() - 2 * scaled (14)));

    const auto logoRow = free.withHeight (juce::jmin (scaled (40), free.getHeight()));

    if (logoDrawable != nullptr && ! logoRow.isEmpty())
        paintAboutLogo (g, logoRow, a);

    takeRow (free, scaled (48));

    g.setFont (kestorpad::makeEditorFont (12.0f * s, false));
    g.setColour (rgbAtAlpha (0xf6f1e2, 0.95f * a));
    g.drawFittedText ("Version 0.9.5", takeRow (free, scaled (20)), juce::Justification::centred, 1);
    takeRow (free, scaled (10));
    g.drawFittedText ("Tovaru", takeRow (free, scaled (36)), juce::Justification::centred, 1);
}
