/*
 * Paints the sample matrix: cells row by row, each followed by its flash, then the velocity bar,
 * then at most one outline. paint() stores the grid, scale and stroke that the drawing helpers
 * read, so it has to set them before calling any of them. Two caches keep repaints cheap: glow
 * masks, rebuilt when grid, scale or pixel density changes, and one finished image per cell,
 * redrawn when its look changes or the masks are rebuilt. Flashes are drawn live over the cell
 * images, so a moving flash leaves those images valid.
 */
#include "MatrixPainter.h"
#include "EditorScale.h"
#include "SlotState.h"
#include "resources/EmbeddedResources.h"

namespace kestorpad
{
namespace
{

bool sameGrid (const MatrixGridGeometry& a, const MatrixGridGeometry& b) noexcept
{
    // Compares exactly, because the cached masks and images contain the cells' fractional
    // positions and even a sub-pixel shift makes them stale.
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height
        && a.cellWidth == b.cellWidth && a.cellHeight == b.cellHeight && a.gap == b.gap;
}

/** Each edge rounded to a whole pixel; width and height not below 0. */
juce::Rectangle<int> roundedEdges (juce::Rectangle<float> r) noexcept
{
    // Rounding the edges instead of the width keeps the right side in place: x 10.4 and width 32.4
    // give edges 10 and 43, while a rounded width of 32 would end at 42.
    const auto left = juce::roundToInt (r.getX());
    const auto top = juce::roundToInt (r.getY());
    return { left, top, juce::jmax (0, juce::roundToInt (r.getRight()) - left),
             juce::jmax (0, juce::roundToInt (r.getBottom()) - top) };
}

juce::Colour at (juce::Colour colour, float alpha) noexcept
{
    return colour.withAlpha (alphaByte (alpha));
}

bool anyOccupied (const MatrixCellStates& cells) noexcept
{
    for (const auto& cell : cells)
        if (cell.occupied)
            return true;
    return false;
}
} // namespace

void MatrixPainter::paint (juce::Graphics& g, const MatrixGridGeometry& grid, const MatrixPaintState& state, float scale)
{
    currentGrid = grid;
    s = clampUiScale (scale);
    stroke = uiScaledStroke (scale, 1.0f);
    // This must follow the three assignments above, since building the masks reads the grid
    // through cellBounds as well as s and stroke.
    prepareMasks (grid, scale, g.getInternalContext().getPhysicalPixelScaleFactor());

    const auto ordinals = filledLayerOrdinals (state.cells);
    int filledLayers = 0;
    for (auto ordinal : ordinals)
        filledLayers += ordinal >= 0 ? 1 : 0;

    for (int roundRobin = 0; roundRobin < matrixRoundRobinCount; ++roundRobin)
        for (int layer = 0; layer < matrixLayerCount; ++layer)
            paintCell (g, state, layer, roundRobin, ordinals, filledLayers);

    if (anyOccupied (state.cells))
        paintRangeBar (g, state);

    paintOutline (g, state);
}

juce::Rectangle<float> MatrixPainter::cellBounds (int layer, int roundRobin) const noexcept
{
    return cellBoundsIn (currentGrid, layer, roundRobin);
}

juce::Rectangle<float> MatrixPainter::cellBoundsIn (const MatrixGridGeometry& grid, int layer, int roundRobin) noexcept
{
    return { matrixColumnX (grid, layer), grid.y + grid.gap + (float) roundRobin * (grid.cellHeight + grid.gap),
             grid.cellWidth, grid.cellHeight };
}

// Works from its arguments alone, so it needs no earlier paint, and uses the same shape and radius
// as the flash masks. At scale 1 a cell spanning x 10.4 to 42.8 has a flash shape from 11.4 to
// 41.8, a container from 11 to 42 and, 5 pixels wider on each side, an area from 6 to 47.
juce::Rectangle<int> MatrixPainter::getFlashArea (const MatrixGridGeometry& grid, float scale, int layer, int roundRobin) noexcept
{
    // The flash's fill lies inside its glow's area.
    const auto shape = getFlashShape (cellBoundsIn (grid, layer, roundRobin), uiScaledStroke (scale, 1.0f));
    return getGlowArea (shape, getFlashGlowRadius (clampUiScale (scale)));
}

juce::Rectangle<float> MatrixPainter::getFlashShape (juce::Rectangle<float> cell, float stroke) noexcept
{
    return cell.reduced (stroke);
}

int MatrixPainter::getFlashGlowRadius (float s) noexcept
{
    return juce::roundToInt (4.0f * s);
}

//==============================================================================
void MatrixPainter::prepareMasks (const MatrixGridGeometry& grid, float scale, float density)
{
    if (maskScale == scale && cachedDensity == density && sameGrid (maskGrid, grid))
        return;

    maskGrid = grid;
    maskScale = scale;
    cachedDensity = density;

    // Cell images have the old geometry, glow and density drawn into them, and CellLook holds none
    // of these, so a look comparison alone would keep stale images.
    for (auto& cell : cellImages)
        cell = {};

    // Every cell sits at its own sub-pixel offset, so each gets its own pair of masks.
    for (int roundRobin = 0; roundRobin < matrixRoundRobinCount; ++roundRobin)
        for (int layer = 0; layer < matrixLayerCount; ++layer)
        {
            const auto index = (size_t) (layer + matrixLayerCount * roundRobin);
            const auto cell = cellBounds (layer, roundRobin);
            cellGlows[index] = makeGlowMask (cell.reduced (0.8f * s), juce::roundToInt (3.0f * s));
            flashGlows[index] = makeGlowMask (getFlashShape (cell, stroke), getFlashGlowRadius (s));
        }
}

MatrixPainter::GlowMask MatrixPainter::makeGlowMask (juce::Rectangle<float> shape, int radius)
{
    // The same blur as a drop shadow of the shape, rendered once in white.
    const auto area = getGlowArea (shape, radius);
    // The empty result has an invalid image, which drawGlow skips and renderCell leaves out of its
    // area.
    if (area.getWidth() <= 2 || area.getHeight() <= 2 || radius <= 0)
        return {};

    juce::Image image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (image);
        juce::Path path;
        // Only the whole-pixel origin is subtracted, so the shape keeps its fractional offset and
        // the blur lines up with the cell when drawn back at that origin.
        path.addRectangle (shape - area.getPosition().toFloat());
        juce::DropShadow (juce::Colours::white, radius, {}).drawForPath (g, path);
    }
    return { image, area.getPosition() };
}

juce::Rectangle<int> MatrixPainter::getGlowArea (juce::Rectangle<float> shape, int radius) noexcept
{
    return shape.getSmallestIntegerContainer().expanded (radius + 1);
}

void MatrixPainter::drawGlow (juce::Graphics& g, const GlowMask& mask, juce::Colour colour)
{
    if (! mask.image.isValid() || colour.getAlpha() == 0)
        return;

    // Tinting an alpha mask clips to it across the whole clip region: narrowed to the mask
    // first, a glow costs its own few hundred pixels instead of the editor's area.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (mask.image.getBounds() + mask.origin);
    g.setColour (colour);
    g.drawImageAt (mask.image, mask.origin.x, mask.origin.y, true);
}

//==============================================================================
void MatrixPainter::paintCell (juce::Graphics& g, const MatrixPaintState& state, int layer, int roundRobin,
                               const std::array<int, 12>& ordinals, int filledLayers)
{
    const auto index = (size_t) (layer + matrixLayerCount * roundRobin);
    const auto& cell = state.cells[index];

    // An empty cell is given fixed missing and enabled values, so changes to those flags do not
    // redraw it. The velocity curve and the layer's ordinal act through the colour, so a change in
    // either redraws just the cells whose colour moves.
    CellLook look;
    look.occupied = cell.occupied;
    look.missing = cell.occupied && cell.missing;
    look.enabled = ! cell.occupied || cell.enabled;
    look.inRange = state.range.contains (layer);
    look.muted = state.muted;
    look.colour = cell.occupied ? matrixCellColour (cell.missing, ordinals[(size_t) layer], filledLayers, state.curve)
                                : juce::Colour();

    // A cell looks the same from paint to paint while only the flashes move: it is drawn
    // once into an image of its own, glow included, and copied in the same order after.
    auto& cached = cellImages[index];
    if (! cached.image.isValid() || cached.look != look)
        cached = renderCell (look, layer, roundRobin);

    g.setOpacity (1.0f);   // images take the opacity of the last colour set

    // The image holds physical pixels, but its origin is in editor units. It is therefore shrunk
    // by the density first and moved afterwards; moving first would shrink the offset too.
    if (cachedDensity == 1.0f)
        g.drawImageAt (cached.image, cached.origin.x, cached.origin.y);
    else
        g.drawImageTransformed (cached.image, juce::AffineTransform::scale (1.0f / cachedDensity)
                                                  .translated ((float) cached.origin.x, (float) cached.origin.y));

    const auto flash = state.flashes[index];
    // Muted, empty and out-of-range cells show no flash. At a strength of 0.5 the glow's alpha is
    // 0.4 and the fill's 0.175, bytes 102 and 45.
    if (cell.occupied && ! state.muted && look.inRange && flash > 0.001f)
    {
        const auto flashColour = look.colour.interpolatedWith (juce::Colours::white, 0.35f);
        drawGlow (g, flashGlows[index], at (flashColour, 0.8f * flash));
        g.setColour (at (flashColour, 0.35f * flash));
        g.fillRect (getFlashShape (cellBounds (layer, roundRobin), stroke));
    }
}

MatrixPainter::CellImage MatrixPainter::renderCell (const CellLook& look, int layer, int roundRobin) const
{
    const auto index = (size_t) (layer + matrixLayerCount * roundRobin);
    // The image has to cover the glow as well as the cell, or the blur would be cut off at the
    // cell's edge.
    auto area = cellBounds (layer, roundRobin).getSmallestIntegerContainer();
    if (look.occupied && cellGlows[index].image.isValid())
        area = area.getUnion (cellGlows[index].image.getBounds() + cellGlows[index].origin);

    CellImage rendered;
    rendered.look = look;
    rendered.origin = area.getPosition();
    rendered.image = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) area.getWidth() * cachedDensity)),
                                  juce::jmax (1, juce::roundToInt ((float) area.getHeight() * cachedDensity)), true);

    juce::Graphics g (rendered.image);
    // Moves the area's corner to the image's origin before scaling. At density 2 with the area at
    // x 36, a point at 40 lands on (40 - 36) x 2 = 8; scaling first would put it at 44.
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (cachedDensity));
    drawCell (g, look, layer, roundRobin);
    return rendered;
}

// Draws back to front: background, glow, body, edge, shade, then the marks, which come last so
// that the shade does not dim them. It uses editor units, and renderCell's transform maps them to
// the image.
void MatrixPainter::drawCell (juce::Graphics& g, const CellLook& look, int layer, int roundRobin) const
{
    const auto index = (size_t) (layer + matrixLayerCount * roundRobin);
    const auto r = cellBounds (layer, roundRobin);

    g.setColour (MatrixColours::cellBackground);
    g.fillRect (r);

    if (! look.occupied)
    {
        g.setColour (at (MatrixColours::emptyOutline, look.muted ? 0.48f : 1.0f));
        g.drawRect (r, stroke);
        return;
    }

    const auto o = matrixCellOpacity (look.muted, look.enabled, look.inRange);
    const auto colour = look.colour;

    // For a disabled cell in range in an unmuted slot, o is 0.58, so the glow's alpha is 0.58 x
    // 0.34, about 0.2.
    drawGlow (g, cellGlows[index], at (colour, o * (look.enabled ? 0.6f : 0.34f)));

    const auto body = look.enabled ? colour : colour.interpolatedWith (MatrixColours::cellBackground, 0.34f);
    g.setColour (at (body, 0.28f * o));
    g.fillRect (r.reduced (0.8f * s));

    // The floor of 0.22 keeps a faint cell's edge visible: muted and out of range, o is about
    // 0.095, yet the edge still gets 0.85 x 0.22, about 0.19.
    g.setColour (at (colour, 0.85f * juce::jmax (o, 0.22f)));
    g.drawRect (r, stroke);

    if (const auto shade = matrixCellShadeAlpha (look.muted, look.enabled, look.inRange); shade > 0.0f)
    {
        g.setColour (at (MatrixColours::inactiveShade, shade));
        // Inset by the stroke so that the edge keeps its own strength.
        g.fillRect (r.reduced (stroke));
    }

    const auto mark = r.reduced (juce::jmax (2.0f * s, stroke));

    // This mark and the next are independent: a disabled cell whose sample is missing shows the
    // frame and slash as well as the cross and question mark.
    if (! look.enabled)
    {
        g.setColour (at (colour.interpolatedWith (MatrixColours::cream, 0.18f), look.inRange ? 0.72f : 0.48f));
        g.drawRect (mark, stroke);
        g.drawLine (mark.getX() + stroke, mark.getBottom() - stroke, mark.getRight() - stroke, mark.getY() + stroke, stroke);
    }

    if (look.missing)
    {
        g.setColour (at (MatrixColours::cream, look.muted ? 0.42f : 0.92f));
        g.drawLine ({ mark.getTopLeft(), mark.getBottomRight() }, stroke);
        g.drawLine ({ mark.getBottomLeft(), mark.getTopRight() }, stroke);
        // A mark 16 high at scale 1 gives a font height of 9.28; below about 12 the minimum of 7
        // takes over.
        g.setFont (makeEditorFont (juce::jmax (0.58f * mark.getHeight(), 7.0f * s), true));
        g.drawFittedText ("?", mark.toNearestInt(), juce::Justification::centred, 1);
    }
}

void MatrixPainter::paintRangeBar (juce::Graphics& g, const MatrixPaintState& state)
{
    const auto hover = juce::jlimit (0.0f, 1.0f, state.rangeHover);
    const auto base = state.accent.interpolatedWith (MatrixColours::cream, 0.1f);
    const auto hot = state.accent.interpolatedWith (MatrixColours::cream, 0.38f);
    // Hovering raises the alpha from 0.48 to 0.92 while the colour gains cream; a muted slot
    // scales that alpha by 0.42.
    g.setColour (at (base.interpolatedWith (hot, hover), (0.48f + 0.44f * hover) * (state.muted ? 0.42f : 1.0f)));

    const auto y = velocityRangeBarY (currentGrid, stroke);
    // One line per column leaves the gaps open, and the limits keep a range that goes beyond the
    // matrix from drawing outside it.
    for (int layer = juce::jmax (0, state.range.start); layer < juce::jmin (matrixLayerCount, state.range.end); ++layer)
    {
        const auto r = cellBounds (layer, 0);
        g.drawLine (r.getX(), y, r.getRight(), y, stroke);
    }
}

void MatrixPainter::paintOutline (juce::Graphics& g, const MatrixPaintState& state)
{
    const auto gridOutline = roundedEdges (juce::Rectangle<float> (currentGrid.x, currentGrid.y, currentGrid.width,
                                                                   currentGrid.height).reduced (stroke));
    const auto thickness = juce::roundToInt (stroke);
    const auto dragTargetValid = state.cellDragLayer >= 0 && state.cellDragLayer < matrixLayerCount
                              && state.cellDragRoundRobin >= 0 && state.cellDragRoundRobin < matrixRoundRobinCount;

    // The first match wins. A file drag over a muted slot, or a cell drag without a valid target,
    // falls through to the later cases and can still show the Alt outline.
    if (state.fileDragOver && ! state.muted)
    {
        g.setColour (MatrixColours::fileDropOutline);
        g.drawRect (gridOutline, thickness);
    }
    else if (state.cellDragActive && dragTargetValid)
    {
        g.setColour (state.cellDragCopy ? MatrixColours::cellCopyOutline : MatrixColours::cellDragOutline);
        g.drawRect (roundedEdges (cellBounds (state.cellDragLayer, state.cellDragRoundRobin).reduced (stroke)),
                    juce::roundToInt (2.0f * stroke));
    }
    else if (state.altHeld)
    {
        g.setColour (MatrixColours::altOutline);
        g.drawRect (gridOutline, thickness);
    }
}
} // namespace kestorpad
