/*
 * Shows a panel with the logo and the version over the editor, and closes it on a mouse press.
 * Opening and closing switch aboutOpen, but aboutAlpha decides how strongly the panel is drawn, so
 * a press does not itself hide the component. The panel is laid out in unscaled units under a
 * scale transform, while its logo comes from an image cached in scaled pixels.
 */
#include "PluginEditor.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "EditorScale.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace palette = zolvadeck::palette;

namespace zolvadeck
{
void AboutOverlayComponent::mouseDown (const juce::MouseEvent&)
{
    if (! owner->aboutOpen)
        return;
    owner->aboutOpen = false;
    repaint();
}

void AboutOverlayComponent::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (owner->getUiScaleFactor()));
    owner->drawAboutPanel (g, owner->contentBounds.toFloat(), owner->aboutAlpha);
}
} // namespace zolvadeck

void Editor::openAboutOverlay()
{
    if (aboutOpen)
        return;

    aboutOpen = true;
    clearValueBoxHover();
    aboutOverlay.setVisible (true);
    // false brings the overlay forward without taking the keyboard focus.
    aboutOverlay.toFront (false);
    aboutOverlay.repaint();
}

void Editor::drawAboutPanel (juce::Graphics& g, juce::Rectangle<float> area, float alpha)
{
    const auto a = juce::jlimit (0.0f, 1.0f, alpha);
    // Leaving here when fully faded out also avoids building the logo layer for nothing.
    if (a <= 0.0f || area.isEmpty())
        return;

    g.setColour (palette::withAlphaFactor (palette::black, 0.72f * a));
    g.fillRect (area);

    // The insets add up to 32 on the left and right and 22 at the top and bottom: in an area 700
    // wide the panel runs from 32 to 668. The clamps stop a small area from giving a negative
    // size.
    const juce::Rectangle<float> panel (area.getX() + 32.0f, area.getY() + 22.0f,
                                        juce::jmax (juce::jmax (area.getWidth() - 36.0f, 0.0f) - 28.0f, 0.0f),
                                        juce::jmax (juce::jmax (area.getHeight() - 28.0f, 0.0f) - 16.0f, 0.0f));
    g.setColour (palette::withAlphaFactor (juce::Colour (242, 232, 209), 0.18f * a));
    g.fillRoundedRectangle (panel, 10.0f);
    g.setColour (palette::withAlphaFactor (juce::Colour (213, 191, 122), 0.45f * a));
    g.drawRoundedRectangle (panel, 10.0f, 1.0f);

    // The text column, its rows taken from the top.
    const auto x = panel.getX() + 16.0f;
    const auto width = juce::jmax (panel.getWidth() - 32.0f, 0.0f);
    auto y = panel.getY() + 14.0f;
    auto left = juce::jmax (panel.getHeight() - 28.0f, 0.0f);
    // Each row is cut to the height still left, so in a low panel later rows shrink to nothing
    // instead of running out of the column. After the 38 of the header and a gap of 8, the version
    // row starts 46 down.
    const auto takeRow = [&] (float height)
    {
        const juce::Rectangle<float> row (x, y, width, juce::jmin (left, height));
        y += row.getHeight();
        left -= row.getHeight();
        return row;
    };

    const auto header = takeRow (38.0f);
    if (const auto& logo = getAboutLogoLayer (header); logo.isValid())
    {
        // The cached logo is at full strength and fades through the context's opacity, so a
        // changing alpha needs no new layer.
        g.setOpacity (a);
        g.drawImage (logo, header);
        g.setOpacity (1.0f);
    }

    takeRow (8.0f);

    const auto version = takeRow (20.0f);
    g.setColour (palette::withAlphaFactor (palette::cream, 0.95f * a));
    g.setFont (zolvadeck::resources::editorFont (12.0f, false));
    g.drawFittedText ("Version 0.2.0", version.toNearestInt(), juce::Justification::centred, 1);
}

const juce::Image& Editor::getAboutLogoLayer (juce::Rectangle<float> row)
{
    const auto pixels = zolvadeck::scaledRect (row, getUiScaleFactor());
    // An invalid image makes drawAboutPanel skip the logo. It also has empty bounds, so the next
    // usable row differs in size and builds the layer afresh; a row that only moves keeps it.
    if (logoDrawable == nullptr || pixels.isEmpty())
        aboutLogoLayer = {};
    else if (aboutLogoLayerScaleIndex != uiScaleIndex || aboutLogoLayer.getBounds() != pixels.withZeroOrigin())
    {
        // true clears the new image to transparent, so the panel shows through around the logo.
        aboutLogoLayer = juce::Image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        juce::Graphics layer (aboutLogoLayer);
        logoDrawable->drawWithin (layer, aboutLogoLayer.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
        aboutLogoLayerScaleIndex = uiScaleIndex;
    }
    return aboutLogoLayer;
}
