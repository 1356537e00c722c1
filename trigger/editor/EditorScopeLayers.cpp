#include "PluginEditor.h"
#include "view/ValueMappings.h"
#include <cmath>

// The detection scope's layers, bottom to top: background and trigger band (the
// base), then threshold lines, the LEVELING overlay and the voice-start markers
// (the trace), and the edge fades over everything. Base and trace are drawn for
// a range of columns: inside that range they give the same pixels as when drawn
// for every column, because their paths start and end far enough outside it
// for the joins and ends there not to reach in, and every marker that reaches
// into the range is drawn. All strokes: mitered joints, flat ends, coordinates
// not rounded to pixels.

namespace
{
const juce::Colour scopeBackground { 0xff0f1721 };
const juce::Colour bandFill { 0x38f6f1e2 };
const juce::Colour bandEdge { 0xe0f6f1e2 };
const juce::Colour thresholdLine { 0xebffa24b };
const juce::Colour strengthLine { 0xff55d8ff };
const juce::Colour velocityLine { 0xffff7f6f };
const juce::Colour voiceMarker { 0xf5e95c3f };
const juce::Colour edgeShade { 0x80000000 };

juce::PathStrokeType stroke (float width)
{
    return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

/** An amplitude placed between the amplitudes of the highest and lowest thresholds, 0..1. */
float level (float amplitude) noexcept
{
    return kestorpad::thresholdRelativeLevel (amplitude);
}

/** The columns a path drawn for `columns` runs through: margin more on each side. */
juce::Range<int> widened (juce::Range<int> columns, int margin, int count)
{
    return { juce::jmax (0, columns.getStart() - margin), juce::jmin (count, columns.getEnd() + margin) };
}
} // namespace

int NewProjectAudioProcessorEditor::getScopeStrokeMargin() const noexcept
{
    // A mitered join reaches at most three stroke widths past its point, antialiasing one pixel more.
    return 3 * (int) scaledStroke (1.35f) + 4;
}

int NewProjectAudioProcessorEditor::getScopeMarkerReach() const noexcept
{
    // A marker's triangles reach 3 units either side of its line, antialiasing one pixel more.
    return (int) std::ceil (4.0f * getUiScale()) + 2;
}

//==============================================================================
void NewProjectAudioProcessorEditor::paintScopeBase (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Range<int> columns)
{
    g.setColour (scopeBackground);
    g.fillRect (bounds.getSmallestIntegerContainer());
    paintScopeTriggerBand (g, bounds, columns);
}

void NewProjectAudioProcessorEditor::paintScopeTrace (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Range<int> columns,
                                                      float thresholdOffset, int overlayAlpha)
{
    // Threshold lines on the band's scale: the band's edge crosses them where the trigger level
    // crosses the threshold amplitude.
    const auto midY = bounds.getCentreY();
    scopePath.clear();
    scopePath.startNewSubPath (bounds.getX(), midY - thresholdOffset);
    scopePath.lineTo (bounds.getRight(), midY - thresholdOffset);
    scopePath.startNewSubPath (bounds.getX(), midY + thresholdOffset);
    scopePath.lineTo (bounds.getRight(), midY + thresholdOffset);
    g.setColour (thresholdLine);
    g.strokePath (scopePath, stroke (scaledStroke (1.1f)));

    if (overlayAlpha >= 0)
        paintScopeLevelingOverlay (g, bounds, columns, overlayAlpha);

    paintScopeMarkers (g, bounds, columns);
}

void NewProjectAudioProcessorEditor::paintScopeTriggerBand (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Range<int> columns)
{
    const auto n = (int) scopeTriggerColumns.size();
    const auto span = widened (columns, getScopeStrokeMargin(), n);
    if (span.isEmpty())
        return;

    const auto x = bounds.getX();
    const auto midY = bounds.getCentreY();
    const auto halfHeight = bounds.getHeight() * 0.5f;
    const auto first = span.getStart(), last = span.getEnd() - 1;

    // Column offsets once; the band and both edges use them.
    scopeColumnOffsets.resize ((size_t) n);
    for (int i = first; i <= last; ++i)
        scopeColumnOffsets[(size_t) i] = level (scopeTriggerColumns[(size_t) i]) * halfHeight;

    // The band, mirrored about the centre line.
    scopePath.clear();
    scopePath.preallocateSpace (3 * (2 * span.getLength() + 2));
    scopePath.startNewSubPath (x + (float) first, midY);
    for (int i = first; i <= last; ++i)
        scopePath.lineTo (x + (float) i, midY - scopeColumnOffsets[(size_t) i]);
    for (int i = last; i >= first; --i)
        scopePath.lineTo (x + (float) i, midY + scopeColumnOffsets[(size_t) i]);
    scopePath.closeSubPath();
    g.setColour (bandFill);
    g.fillPath (scopePath);

    const auto edgeStroke = stroke (scaledStroke (0.9f));
    g.setColour (bandEdge);

    for (const auto side : { -1.0f, 1.0f })
    {
        scopePath.clear();
        scopePath.startNewSubPath (x + (float) first, midY + side * scopeColumnOffsets[(size_t) first]);
        for (int i = first + 1; i <= last; ++i)
            scopePath.lineTo (x + (float) i, midY + side * scopeColumnOffsets[(size_t) i]);
        g.strokePath (scopePath, edgeStroke);
    }
}

void NewProjectAudioProcessorEditor::paintScopeLevelingOverlay (juce::Graphics& g, juce::Rectangle<float> bounds,
                                                                juce::Range<int> columns, int alpha)
{
    const auto inset = scaledFloat (8.0f);
    const auto innerHeight = juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset);
    const auto bottom = bounds.getY() + inset + innerHeight;
    const auto span = juce::jmax (1.0f, innerHeight);
    const auto count = juce::jmin ((int) scopeStrengthColumns.size(), (int) scopeVelocityColumns.size(),
                                   juce::roundToInt (juce::jmax (0.0f, bounds.getWidth())));
    const auto drawn = widened (columns, getScopeStrokeMargin(), count);

    const auto strokeSeries = [&] (const std::vector<float>& series, juce::Colour colour, float width)
    {
        if (drawn.isEmpty())
            return;

        const auto yOf = [&] (int i) { return bottom - juce::jlimit (0.0f, 1.0f, series[(size_t) i]) * span; };
        scopePath.clear();
        scopePath.startNewSubPath (bounds.getX() + (float) drawn.getStart(), yOf (drawn.getStart()));
        for (int i = drawn.getStart() + 1; i < drawn.getEnd(); ++i)
            scopePath.lineTo (bounds.getX() + (float) i, yOf (i));

        g.setColour (colour.withAlpha ((juce::uint8) alpha));
        g.strokePath (scopePath, stroke (width));
    };

    strokeSeries (scopeStrengthColumns, strengthLine, scaledStroke (1.25f));
    strokeSeries (scopeVelocityColumns, velocityLine, scaledStroke (1.35f));
}

void NewProjectAudioProcessorEditor::paintScopeMarkers (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Range<int> columns)
{
    const auto s = getUiScale();
    const auto n = (int) scopeMarkerColumns.size();
    const auto midY = bounds.getCentreY();
    const auto halfHeight = bounds.getHeight() * 0.5f;
    const auto pad = juce::roundToInt (2.0f * s);
    const auto lineWidth = (float) juce::jmax (1, juce::roundToInt (1.2f * s));
    const auto reach = getScopeMarkerReach();

    g.setColour (voiceMarker);

    for (int a = 0; a < n; ++a)
    {
        if (scopeMarkerColumns[(size_t) a] == 0)
            continue;

        auto b = a;
        while (b + 1 < n && scopeMarkerColumns[(size_t) b + 1] != 0)
            ++b;

        const auto runStart = a;
        a = b;

        if (b + reach < columns.getStart() || runStart - reach >= columns.getEnd())
            continue;

        // The run's centre weighted by how tall each column stands, taken to the rasteriser's
        // 1/256 pixel from the run's first column: a marker then draws the same pixels in
        // whichever column a shift of the scope puts it.
        float weightedSum = 0.0f, weights = 0.0f;
        for (int j = runStart; j <= b; ++j)
        {
            const auto w = juce::jmax (level (scopeTriggerColumns[(size_t) j]), scopeStrengthColumns[(size_t) j], 0.001f);
            weightedSum += (float) (j - runStart) * w;
            weights += w;
        }
        const auto markerX = bounds.getX() + (float) runStart + std::round (256.0f * weightedSum / weights) / 256.0f;

        float peak = 0.0f;
        for (int j = juce::jmax (0, runStart - pad); j <= juce::jmin (n - 1, b + pad); ++j)
            peak = juce::jmax (peak, level (scopeTriggerColumns[(size_t) j]));

        const auto offset = juce::jmax (peak * halfHeight, 6.0f * s);
        const auto yTop = juce::jmax (midY - offset, bounds.getY() + 7.0f * s);
        const auto yBottom = juce::jmin (midY + offset, bounds.getBottom() - 7.0f * s);

        scopePath.clear();
        scopePath.startNewSubPath (markerX, yTop);
        scopePath.lineTo (markerX, yBottom);
        g.strokePath (scopePath, stroke (lineWidth));

        scopePath.clear();
        scopePath.addTriangle (markerX - 3.0f * s, yTop - s, markerX + 3.0f * s, yTop - s, markerX, yTop + 3.0f * s);
        scopePath.addTriangle (markerX - 3.0f * s, yBottom + s, markerX + 3.0f * s, yBottom + s, markerX, yBottom - 3.0f * s);
        g.fillPath (scopePath);
    }
}

//==============================================================================
void NewProjectAudioProcessorEditor::paintScopeEdgeFades (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto bounds = area.toFloat();
    const auto s = getUiScale();
    const auto fadeWidth = juce::jlimit (12.0f * s, 48.0f * s, 0.04f * bounds.getWidth());
    const std::array<juce::Rectangle<float>, 2> strips { juce::Rectangle<float> (bounds.getX(), bounds.getY(), fadeWidth, bounds.getHeight()),
                                                         juce::Rectangle<float> (bounds.getRight() - fadeWidth, bounds.getY(), fadeWidth, bounds.getHeight()) };
    const auto clear = edgeShade.withAlpha ((juce::uint8) 0);

    const auto fillFade = [&] (juce::Graphics& target, size_t side)
    {
        target.setGradientFill (side == 0 ? juce::ColourGradient::horizontal (edgeShade, clear, strips[side])
                                          : juce::ColourGradient::horizontal (clear, edgeShade, strips[side]));
        target.fillRect (strips[side]);
    };

    // The fades look the same on every paint at one size. Where the context draws pixel for pixel,
    // they come from images rendered once, shifted by whole pixels, so every pixel is what the
    // gradient fill itself gives; elsewhere (a scaled context) they are filled directly.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        fillFade (g, 0);
        fillFade (g, 1);
        return;
    }

    if (scopeFadeCache.area != area || scopeFadeCache.scale != s)
    {
        scopeFadeCache.area = area;
        scopeFadeCache.scale = s;

        for (size_t side = 0; side < strips.size(); ++side)
        {
            const auto pixels = strips[side].getSmallestIntegerContainer();
            auto& image = scopeFadeCache.images[side];
            image = juce::Image (juce::Image::ARGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);
            scopeFadeCache.origins[side] = pixels.getPosition();

            juce::Graphics imageGraphics (image);
            imageGraphics.setOrigin (-pixels.getPosition());
            fillFade (imageGraphics, side);
        }
    }

    g.setOpacity (1.0f);   // images are drawn at the current colour's opacity
    for (size_t side = 0; side < strips.size(); ++side)
        g.drawImageAt (scopeFadeCache.images[side], scopeFadeCache.origins[side].x, scopeFadeCache.origins[side].y);
}
