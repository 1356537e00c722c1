/*
 * Blurs the silhouette of a path into a single-channel mask in logical units, stretches that mask
 * bilinearly to the pixel grid and draws it as an alpha mask filled with the shadow colour. The
 * rectangle version only builds a path and passes it on. The images and column tables are members
 * reused from call to call, so one painter serves one thread at a time.
 */
#include "ShadowPainter.h"

namespace zolvadeck
{
namespace
{
// An image of at least w x h, kept between frames; the used part is cleared.
juce::Image& reserve (juce::Image& image, int w, int h)
{
    // Each dimension keeps the larger of old and new, so shadows of varied shape settle on one
    // image: 100 x 20 followed by 30 x 50 leaves 100 x 50.
    if (! image.isValid() || image.getWidth() < w || image.getHeight() < h)
        image = juce::Image (juce::Image::SingleChannel, juce::jmax (w, image.isValid() ? image.getWidth() : 0),
                             juce::jmax (h, image.isValid() ? image.getHeight() : 0), false);
    image.clear ({ 0, 0, w, h });
    return image;
}

// Source position of a destination pixel's centre, split into a whole index
// and a 0..256 weight for bilinear sampling.
void samplePosition (int destination, float origin, float scale, int& index, int& weight)
{
    // With origin 0 and scale 2, pixel 0 gives 0.5 / 2 - 0.5 = -0.25, hence index -1 and weight
    // 192. A caller must therefore cope with an index just outside the source.
    const auto position = ((float) destination + 0.5f) / scale - origin - 0.5f;
    const auto whole = std::floor (position);
    index = (int) whole;
    weight = juce::roundToInt ((position - whole) * 256.0f);
}
} // namespace

void ShadowPainter::drawForRectangle (juce::Graphics& g, juce::Rectangle<float> logical, juce::Colour colour, int radius,
                                      float scale)
{
    juce::Path shape;
    shape.addRectangle (logical);
    drawForPath (g, shape, colour, radius, scale);
}

void ShadowPainter::drawForPath (juce::Graphics& g, const juce::Path& logicalPath, juce::Colour colour, int radius,
                                 float scale)
{
    if (radius <= 0 || colour.isTransparent())
        return;

    if (scale == 1.0f)
    {
        juce::DropShadow (colour, radius, {}).drawForPath (g, logicalPath);
        return;
    }

    // The area juce::DropShadow would render, in logical units.
    const auto area = logicalPath.getBounds().getSmallestIntegerContainer().expanded (radius + 1)
                          .getIntersection (g.getClipBounds().expanded (radius + 1));
    if (area.getWidth() <= 2 || area.getHeight() <= 2)
        return;

    const auto aw = area.getWidth(), ah = area.getHeight();
    auto& mask = reserve (logicalMask, aw, ah);
    {
        juce::Graphics maskGraphics (mask);
        // The reused image can be larger than this area, and only its cleared aw x ah part may be
        // drawn on.
        maskGraphics.reduceClipRegion (0, 0, aw, ah);
        maskGraphics.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
        juce::DropShadow (juce::Colours::white, radius, {}).drawForPath (maskGraphics, logicalPath);
    }

    // Rounded outwards so that partly covered pixels are kept: x from 3 to 10 at scale 1.5 spans
    // 4.5 to 15, so px0 is 4 and pw is 11.
    const auto px0 = (int) std::floor ((float) area.getX() * scale);
    const auto py0 = (int) std::floor ((float) area.getY() * scale);
    const auto pw = (int) std::ceil ((float) area.getRight() * scale) - px0;
    const auto ph = (int) std::ceil ((float) area.getBottom() * scale) - py0;
    auto& enlarged = reserve (pixelMask, pw, ph);

    columnIndex.resize ((size_t) pw);
    columnWeight.resize ((size_t) pw);
    for (int i = 0; i < pw; ++i)
        samplePosition (px0 + i, (float) area.getX(), scale, columnIndex[(size_t) i], columnWeight[(size_t) i]);

    {
        const juce::Image::BitmapData source (mask, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData destination (enlarged, juce::Image::BitmapData::writeOnly);
        const auto at = [&] (int x, int y) -> int
        {
            // Neighbours beyond the area count as zero, which also keeps out old pixels in the
            // unused part of a larger image.
            return x < 0 || y < 0 || x >= aw || y >= ah ? 0 : source.getLinePointer (y)[x];
        };

        for (int j = 0; j < ph; ++j)
        {
            int y0 = 0, wy = 0;
            samplePosition (py0 + j, (float) area.getY(), scale, y0, wy);
            auto* out = destination.getLinePointer (j);
            for (int i = 0; i < pw; ++i)
            {
                const auto x0 = columnIndex[(size_t) i], wx = columnWeight[(size_t) i];
                const auto top = at (x0, y0) * (256 - wx) + at (x0 + 1, y0) * wx;
                const auto bottom = at (x0, y0 + 1) * (256 - wx) + at (x0 + 1, y0 + 1) * wx;
                // Each weight pair sums to 256, so the result carries a factor of 65536. Adding
                // 32768 rounds it, and four neighbours of 255 give 255 again, so the byte cannot
                // overflow.
                out[i] = (juce::uint8) ((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
        }
    }

    // Back to pixel units: the mask then lands on whole pixels and is blitted.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / scale));
    g.setColour (colour);
    g.drawImage (enlarged, px0, py0, pw, ph, 0, 0, pw, ph, true);
}
} // namespace zolvadeck
