/*
 * Draws the editor's face in layers and handles the mouse on its three value boxes. A paint starts
 * from a cached background image, asks which pieces the clip touches, then draws those pieces in
 * logical units under the UI scale; the hint bubble follows in a separate pass above the child
 * components. The hover flags are shared state: the mouse methods set them and ask for a repaint,
 * and the next paint reads them. A click on a box steps its slider, and the number drawn is read
 * back from that slider, so the boxes hold no value of their own.
 */
#include "PluginEditor.h"
#include "EditorGeometry.h"
#include "EditorPaintExtents.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "EditorScale.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace palette = zolvadeck::palette;
namespace layout = zolvadeck::layout;
using zolvadeck::resources::editorFont;

void Editor::paint (juce::Graphics& g)
{
    // Background art, black panels and logo never change at one scale: one
    // cached layer at the editor's pixel size. It covers every pixel, so the
    // editor is opaque.
    g.drawImageAt (getBackgroundLayer(), 0, 0);

    // A repaint of a few small areas paints only the pieces they touch.
    const auto inClip = findFaceInClip (g);

    g.addTransform (juce::AffineTransform::scale (getUiScaleFactor()));
    if (inClip.learnPanel)
        drawLearnPanel (g);
    // The number comes straight from the slider at paint time, and the cast cuts off a fraction,
    // so 3.9 would show as 3.
    if (inClip.valueBoxes[0])
        drawValueBox (g, velocityBoxBounds, "VELOCITY", (int) velocitySlider.getValue(), velocityBoxHovered);
    if (inClip.valueBoxes[1])
        drawValueBox (g, roundRobinBoxBounds, "ROUND-ROBIN", (int) roundRobinSlider.getValue(), roundRobinBoxHovered);
    if (inClip.valueBoxes[2])
        drawValueBox (g, retriggerBoxBounds, "RETRIGGER", (int) retriggerSlider.getValue(), retriggerBoxHovered);
    // The strip and the grid are called on each paint and get their flags passed in, because they
    // consist of many pieces that are skipped one by one.
    drawSlotStrip (g, inClip.strip);
    drawSampleMatrix (g, matrixBounds, inClip.grid);
}

void Editor::paintOverChildren (juce::Graphics& g)
{
    // The optional is tested first, since the extent on the next lines dereferences it. The clip
    // is compared in pixels, so this has to happen before the scale transform is added.
    const auto bubble = shownHintBubble();
    if (! bubble.has_value()
        || ! g.clipRegionIntersects (zolvadeck::scaledRect (layout::hintBubbleExtent (*bubble), getUiScaleFactor())))
        return;

    g.addTransform (juce::AffineTransform::scale (getUiScaleFactor()));
    drawHintBubble (g);
}

// Tests each piece's extent against the clip and returns the flags paint draws by. The context
// must not carry the UI scale yet: the lambda scales the logical rectangles itself, and a scaled
// context would apply the factor twice.
zolvadeck::FaceInClip Editor::findFaceInClip (const juce::Graphics& g) const
{
    const auto s = getUiScaleFactor();
    const auto meets = [&g, s] (juce::Rectangle<float> logical)
    {
        return g.clipRegionIntersects (zolvadeck::scaledRect (logical, s));
    };

    zolvadeck::FaceInClip face;
    face.learnPanel = meets (learnPanelBounds.toFloat());
    face.valueBoxes = { meets (layout::valueBoxExtent (velocityBoxBounds)),
                        meets (layout::valueBoxExtent (roundRobinBoxBounds)),
                        meets (layout::valueBoxExtent (retriggerBoxBounds)) };

    for (int slot = 0; slot < 5; ++slot)
    {
        face.strip.cards[(size_t) slot] = meets (layout::slotCardExtent (slot));
        face.strip.outlines[(size_t) slot] = meets (layout::slotOutlineExtent (slot));
    }
    face.strip.meter = meets (layout::slotMeterExtent());

    const auto grid = layout::takeGridGeometry (matrixBounds.toFloat());
    // The index runs along the rows, as the bitset expects: index 29 is column 29 % 12 = 5 in row
    // 29 / 12 = 2.
    for (int index = 0; index < 60; ++index)
        face.grid.cells[(size_t) index] = meets (layout::takeCellExtent (grid, index % 12, index / 12));
    // The range checks come first, so a column or row outside the 12 x 5 grid, such as -1, ends
    // the test before any geometry is computed for it.
    face.grid.pulse = nextCellColumn >= 0 && nextCellColumn < 12 && nextCellRow >= 0 && nextCellRow < 5
                      && meets (layout::nextCellPulseExtent (grid, nextCellColumn, nextCellRow));
    face.grid.frame = meets (layout::listeningFrameExtent (matrixBounds));
    return face;
}

const juce::Image& Editor::getBackgroundLayer()
{
    // The layer is rebuilt when the scale index or the pixel size differs from the cached one. A
    // new background image, logo or contentBounds at the same scale does not trigger a rebuild by
    // itself.
    const auto size = zolvadeck::editorPixelSize (getUiScaleFactor());
    if (backgroundLayerScaleIndex != uiScaleIndex || backgroundLayer.getWidth() != size.x
        || backgroundLayer.getHeight() != size.y)
    {
        backgroundLayer = juce::Image (juce::Image::RGB, size.x, size.y, true);
        juce::Graphics layer (backgroundLayer);
        layer.addTransform (juce::AffineTransform::scale (getUiScaleFactor()));
        // The background fills the whole canvas, so the logo has to be drawn after it.
        drawBackground (layer);
        drawLogo (layer);
        backgroundLayerScaleIndex = uiScaleIndex;
    }
    return backgroundLayer;
}

void Editor::drawBackground (juce::Graphics& g)
{
    const juce::Rectangle<float> canvas (0.0f, 0.0f, (float) baseWidth, (float) baseHeight);
    g.setColour (juce::Colours::black);
    g.fillRect (canvas);

    if (backgroundImage.isValid())
    {
        // Width and height get separate factors, so the image always fills the canvas, even if
        // that changes its proportions. An image twice as wide as baseWidth is scaled by 0.5
        // across.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        if (g.clipRegionIntersects (canvas.toNearestInt()))
            g.drawImageTransformed (backgroundImage,
                                    juce::AffineTransform::scale ((float) baseWidth / (float) backgroundImage.getWidth(),
                                                                  (float) baseHeight / (float) backgroundImage.getHeight()));
    }
    else
    {
        // Without an image, two gradient bands stand in for it. Both fade to almost black at their
        // inner edge, where they meet the black fill left between 79.04 and 224.96. The extra
        // header colour at 0.44 lies about 34.8 units down.
        const auto top = 79.04f, bottom = 224.96f;
        juce::ColourGradient header (juce::Colour (52, 49, 43), 0.0f, 0.0f, juce::Colour (2, 3, 4), 0.0f, top, false);
        header.addColour (0.44, juce::Colour (23, 23, 20));
        g.setGradientFill (header);
        g.fillRect (0.0f, 0.0f, (float) baseWidth, top);

        juce::ColourGradient footer (juce::Colour (2, 3, 4), 0.0f, bottom, juce::Colour (48, 45, 39), 0.0f,
                                     (float) baseHeight, false);
        footer.addColour (0.42, juce::Colour (18, 18, 15));
        g.setGradientFill (footer);
        g.fillRect (0.0f, bottom, (float) baseWidth, (float) baseHeight - bottom);
    }

    // Painted last so that the content area is black over the image as well as over the gradients.
    g.setColour (juce::Colours::black);
    g.fillRect (contentBounds);
}

void Editor::drawLogo (juce::Graphics& g)
{
    // A missing logo or an empty area draws nothing. The centred placement fits the drawing into
    // the bounds and keeps its proportions.
    if (logoDrawable != nullptr && logoBounds.getWidth() > 0 && logoBounds.getHeight() > 0)
        logoDrawable->drawWithin (g, logoBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void Editor::drawValueBox (juce::Graphics& g, juce::Rectangle<int> box, const juce::String& label, int value,
                           bool hovered)
{
    if (box.getWidth() <= 0 || box.getHeight() <= 0)
        return;

    const auto x = box.getX(), y = box.getY(), w = box.getWidth(), h = box.getHeight();
    // All inner measures are multiples of u, which is 1 for a box 33 units high. At 66 units u is
    // 2, so the corner radius becomes 6 and the label font size 12.
    const auto u = (float) h / 33.0f;
    // The half-unit inset puts the centre of a 1-unit stroke inside the box, so at u = 1 the
    // outline fills exactly the outermost unit. The lower limit of 0 keeps tiny boxes from getting
    // a negative size.
    const juce::Rectangle<float> body ((float) x + 0.5f, (float) y + 0.5f, juce::jmax ((float) w - 1.0f, 0.0f),
                                       juce::jmax ((float) h - 1.0f, 0.0f));
    g.setColour (juce::Colours::black);
    g.fillRoundedRectangle (body, 3.0f * u);
    if (hovered)
    {
        g.setColour (palette::withAlphaFactor (palette::accent, 0.13f));
        g.fillRoundedRectangle (body, 3.0f * u);
    }
    g.setColour (palette::withAlphaFactor (palette::accent, 0.88f));
    g.drawRoundedRectangle (body, 3.0f * u, juce::jmax (u, 1.0f));

    const auto r = [] (float v) { return juce::roundToInt (v); };
    g.setFont (editorFont (6.0f * u, false));
    g.setColour (palette::valueBlue.withAlpha ((juce::uint8) 235));
    g.drawFittedText (label, { x, y + r (6.0f * u), w, juce::jmax (r (8.0f * u), 0) }, juce::Justification::centred, 1,
                      0.72f);

    const auto sideWidth = juce::jmax (r (18.0f * u), 0);
    const auto sideHeight = juce::jmax (h - 2 * r (2.0f * u), 0);
    g.setFont (editorFont (11.0f * u, false));
    g.setColour (palette::valueBlue);
    g.drawText ("-", juce::Rectangle<int> (x + 2, y + r (2.0f * u), sideWidth, sideHeight), juce::Justification::centred);
    g.drawText ("+", juce::Rectangle<int> (x + w - r (18.0f * u) - 2, y + r (2.0f * u), sideWidth, sideHeight),
                juce::Justification::centred);

    g.setFont (editorFont (11.5f * u, false));
    // The value sits between the two side signs and below the label. At u = 1 it starts 20 units
    // in, is w - 40 wide and spans 14 to 30 vertically, while the label ends at 14.
    const juce::Rectangle<int> valueArea (x + r (18.0f * u) + 2, y + r (14.0f * u),
                                          juce::jmax (w - 2 * (r (18.0f * u) + 2), 0), juce::jmax (r (16.0f * u), 0));
    g.drawFittedText (juce::String (value), valueArea, juce::Justification::centred, 1, 0.72f);
}

// Returns true when the press belongs to this box, which includes the middle part that changes
// nothing. A press outside the box, or on a slider that is disabled itself or through a parent,
// returns false.
bool Editor::stepValueBoxAt (juce::Point<float> p, juce::Rectangle<int> box, juce::Slider& slider)
{
    for (juce::Component* c = &slider; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    using zolvadeck::layout::ValueBoxPart;
    const auto part = zolvadeck::layout::valueBoxPartAt (box, p);
    if (part == ValueBoxPart::outside)
        return false;
    if (part == ValueBoxPart::middle)
        return true;

    // An interval of 0 or 0.4 rounds to 0, which would make the signs do nothing, so the step is
    // at least 1.
    const auto step = juce::jmax (1, juce::roundToInt (slider.getInterval()));
    // Synchronous notification means the slider's listeners have run by the time the repaint is
    // requested.
    slider.setValue (zolvadeck::layout::steppedValue (part, (int) slider.getValue(), step, (int) slider.getMinimum(),
                                                      (int) slider.getMaximum()),
                     juce::sendNotificationSync);
    repaint();
    return true;
}

void Editor::updateValueBoxHover (juce::Point<float> p)
{
    if (aboutOverlay.isVisible())
    {
        clearValueBoxHover();
        return;
    }

    const auto velocity = zolvadeck::containsPoint (velocityBoxBounds, p);
    const auto roundRobin = zolvadeck::containsPoint (roundRobinBoxBounds, p);
    const auto retrigger = zolvadeck::containsPoint (retriggerBoxBounds, p);
    // Mouse moves that change no flag end here and cost no repaint.
    if (velocity == velocityBoxHovered && roundRobin == roundRobinBoxHovered && retrigger == retriggerBoxHovered)
        return;

    velocityBoxHovered = velocity;
    roundRobinBoxHovered = roundRobin;
    retriggerBoxHovered = retrigger;
    // One area around all three boxes covers both the box being left and the box being entered.
    // The margin of 2 is the same as in valueBoxExtent, which paint tests against the clip.
    repaintLogical (zolvadeck::expandedBy (velocityBoxBounds.getUnion (roundRobinBoxBounds).getUnion (retriggerBoxBounds), 2.0f));
}

void Editor::clearValueBoxHover()
{
    // With nothing hovered there is nothing to erase, so repeated calls cause no repaint.
    if (! velocityBoxHovered && ! roundRobinBoxHovered && ! retriggerBoxHovered)
        return;
    velocityBoxHovered = roundRobinBoxHovered = retriggerBoxHovered = false;
    repaintLogical (zolvadeck::expandedBy (velocityBoxBounds.getUnion (roundRobinBoxBounds).getUnion (retriggerBoxBounds), 2.0f));
}
