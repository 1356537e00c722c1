#include "PluginEditor.h"

// Paint order: the artwork (black, background, logo), the sections faded out
// under the about and browser overlays, the about overlay, the browser panel,
// the LINK popup panel. Children paint above; paintOverChildren adds the toasts.

namespace
{
/** An ARGB colour given as RGB with an alpha factor: alpha round(255 x factor), at most 255. */
juce::Colour withAlphaFactor (juce::uint32 rgb, float factor)
{
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * factor));
    return juce::Colour ((juce::uint32) alpha << 24 | (rgb & 0xffffffu));
}
} // namespace

void NewProjectAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto about = juce::jlimit (0.0f, 1.0f, aboutAlpha);
    const auto browser = juce::jlimit (0.0f, 1.0f, sampleBrowserAlpha);
    const auto sectionOpacity = 1.0f - juce::jmax (about, browser);

    // The open browser's panel covers every section and looks the same on every paint once
    // it has faded in: the artwork and the panel come from one cached picture then.
    const auto browserSettled = browser > 0.999f && about <= 0.001f && sampleBrowserVisible && ! sampleBrowserArea.isEmpty();

    const auto sectionsShown = sectionOpacity > 0.001f;

    if (browserSettled)
        paintSettledBrowserPanel (g);
    else if (sectionsShown)
        paintArtworkAroundScope (g);
    else
        paintArtwork (g);

    if (sectionsShown)
    {
        paintSampleMatrix (g, matrixArea);
        paintVelocityCurve (g, velocityCurveArea);
        paintIndicatorStrip (g, indicatorStripArea);
        paintDetectionScope (g, scopeArea);
        paintMeters (g, metersArea);

        // The sections fade as if drawn in a layer of opacity o over the artwork: drawing the
        // cached artwork over them again at 1 - o gives the same pixels, without a full-size layer.
        if (sectionOpacity < 1.0f)
            paintArtwork (g, 1.0f - sectionOpacity);
    }

    if (about > 0.001f)
        paintAboutOverlay (g, overlayArea, about);

    if (browser > 0.001f && ! sampleBrowserArea.isEmpty() && ! browserSettled)
        paintBrowserPanel (g, browser);

    if (browser > 0.001f && fileDragOverBrowser && ! sampleBrowserArea.isEmpty())
        paintBrowserDropOutline (g, browser);

    if (instanceLinkListVisible && ! instanceLinkListArea.isEmpty())
        paintInstanceLinkPanel (g);
}

void NewProjectAudioProcessorEditor::paintArtwork (juce::Graphics& g, float opacity)
{
    // The artwork is drawn the same on every paint at one size: it is rendered
    // once per size and pixel density and then copied pixel for pixel.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt ((float) getWidth() * density);
    const auto height = juce::roundToInt ((float) getHeight() * density);

    if (width <= 0 || height <= 0)
        return;

    if (artworkCache.getWidth() != width || artworkCache.getHeight() != height || artworkCacheDensity != density)
    {
        artworkCache = juce::Image (juce::Image::RGB, width, height, false);
        artworkCacheDensity = density;
        juce::Graphics cacheGraphics (artworkCache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (density));
        renderArtwork (cacheGraphics);
    }

    g.setOpacity (opacity);
    g.drawImageTransformed (artworkCache, juce::AffineTransform::scale (1.0f / density));
    g.setOpacity (1.0f);
}

void NewProjectAudioProcessorEditor::paintArtworkAroundScope (juce::Graphics& g)
{
    // The scope fills its area with opaque pixels: the artwork there would never be seen. Where
    // device pixels are not whole multiples of the editor's, the scope's edges blend with what is
    // under them, so the artwork is drawn whole there.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Graphics::ScopedSaveState saved (g);

    if (density == std::floor (density))
        g.excludeClipRegion (scopeArea);

    paintArtwork (g);
}

void NewProjectAudioProcessorEditor::renderArtwork (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    if (backgroundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (backgroundImage, getLocalBounds().toFloat());
    }

    const auto logoBox = scaledRect ((float) logoPosition.x, (float) logoPosition.y, 156.0f, 46.0f);

    if (logoDrawable != nullptr)
        logoDrawable->drawWithin (g, logoBox.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void NewProjectAudioProcessorEditor::paintBrowserPanel (juce::Graphics& g, float alpha)
{
    const auto corner = scaledFloat (3.0f);
    const auto line = scaledStroke (1.0f);
    const auto panel = sampleBrowserArea.toFloat();

    g.setColour (withAlphaFactor (0x171612, alpha * 0.96f));
    g.fillRoundedRectangle (panel, corner);
    g.setColour (withAlphaFactor (0xd5bf7a, alpha * 0.45f));
    g.drawRoundedRectangle (panel, corner, line);

    if (sampleBrowserVisible && ! binPanelArea.isEmpty())
    {
        const auto bin = binPanelArea.toFloat();
        g.setColour (withAlphaFactor (0x06080c, alpha * 0.82f));
        g.fillRoundedRectangle (bin, corner);
        g.setColour (withAlphaFactor (0x1e222a, alpha * 0.95f));
        g.drawRoundedRectangle (bin, corner, line);
        g.setColour (withAlphaFactor (0x8f2f2f, alpha * 0.3f));
        g.drawRoundedRectangle (bin.reduced (line), scaledFloat (2.0f), line);
    }
}

void NewProjectAudioProcessorEditor::paintBrowserDropOutline (juce::Graphics& g, float alpha)
{
    g.setColour (withAlphaFactor (0xd5bf7a, alpha * 0.88f));
    g.drawRoundedRectangle (sampleBrowserArea.toFloat().reduced (scaledFloat (3.0f)), scaledFloat (3.0f), scaledStroke (1.4f));
}

void NewProjectAudioProcessorEditor::paintSettledBrowserPanel (juce::Graphics& g)
{
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt ((float) getWidth() * density);
    const auto height = juce::roundToInt ((float) getHeight() * density);

    if (width <= 0 || height <= 0)
        return;

    if (browserPanelCache.getWidth() != width || browserPanelCache.getHeight() != height
        || browserPanelCacheDensity != density || browserPanelCacheBinArea != binPanelArea)
    {
        browserPanelCache = juce::Image (juce::Image::RGB, width, height, false);
        browserPanelCacheDensity = density;
        browserPanelCacheBinArea = binPanelArea;
        juce::Graphics cacheGraphics (browserPanelCache);
        cacheGraphics.addTransform (juce::AffineTransform::scale (density));
        paintArtwork (cacheGraphics);
        paintBrowserPanel (cacheGraphics, 1.0f);
    }

    g.drawImageTransformed (browserPanelCache, juce::AffineTransform::scale (1.0f / density));
}
