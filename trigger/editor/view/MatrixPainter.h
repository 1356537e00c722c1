#pragma once
#include "MatrixCellLook.h"
#include "MatrixGeometry.h"
#include "MatrixMapping.h"
#include <array>

namespace kestorpad
{
/** Everything the matrix shows, copied from the slot and the editor before a paint. */
struct MatrixPaintState
{
    MatrixCellStates cells;                   // index layer + 12 x round robin
    std::array<float, 60> flashes {};         // 0..1, same index
    bool muted = false;
    float curve = 0.0f;                       // "velocityCurve", -1..1
    VelocityRangeLayers range;
    float rangeHover = 0.0f;                  // the bar's hover fade, 0..1
    juce::Colour accent;                      // the active slot's bright accent

    // At most one outline is drawn, the first of these that applies.
    bool fileDragOver = false;                // supported files hover the matrix (not drawn for a muted slot)
    bool cellDragActive = false;
    int cellDragLayer = -1, cellDragRoundRobin = -1;
    bool cellDragCopy = false;
    bool altHeld = false;                     // a click would clear
};

/** Draws the 12 x 5 matrix: cells by layer colour with glow, body, edge and
    shade, the disabled and missing marks, flashes, the velocity-range bar and
    the drag outlines. The glows are blurred once per cell position and scale,
    and each cell is drawn once into an image of its own until its look
    changes, so a paint during playback copies 60 small images and draws the
    flashes over them, in the cells' order. Message thread only. */
class MatrixPainter
{
public:
    void paint (juce::Graphics&, const MatrixGridGeometry& grid, const MatrixPaintState& state, float scale);

    /** The pixels a change of one cell's flash can touch: its flash fill and glow. */
    static juce::Rectangle<int> getFlashArea (const MatrixGridGeometry& grid, float scale, int layer, int roundRobin) noexcept;

private:
    /** A blurred cell-shaped alpha mask and where its top-left corner goes. */
    struct GlowMask
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    /** What decides a cell's drawing apart from its flash. */
    struct CellLook
    {
        bool occupied = false, missing = false, enabled = true, inRange = true, muted = false;
        juce::Colour colour;

        bool operator== (const CellLook& o) const noexcept
        {
            return occupied == o.occupied && missing == o.missing && enabled == o.enabled && inRange == o.inRange
                && muted == o.muted && colour == o.colour;
        }
        bool operator!= (const CellLook& o) const noexcept { return ! operator== (o); }
    };

    /** One cell drawn with its glow, at the paint's pixel density, and where it goes. */
    struct CellImage
    {
        CellLook look;
        juce::Image image;
        juce::Point<int> origin;
    };

    void prepareMasks (const MatrixGridGeometry& grid, float scale, float density);
    static GlowMask makeGlowMask (juce::Rectangle<float> shape, int radius);
    static juce::Rectangle<int> getGlowArea (juce::Rectangle<float> shape, int radius) noexcept;
    static juce::Rectangle<float> getFlashShape (juce::Rectangle<float> cell, float stroke) noexcept;
    static int getFlashGlowRadius (float s) noexcept;
    static void drawGlow (juce::Graphics&, const GlowMask& mask, juce::Colour colour);

    void paintCell (juce::Graphics&, const MatrixPaintState& state, int layer, int roundRobin,
                    const std::array<int, 12>& ordinals, int filledLayers);
    CellImage renderCell (const CellLook& look, int layer, int roundRobin) const;
    void drawCell (juce::Graphics&, const CellLook& look, int layer, int roundRobin) const;
    void paintRangeBar (juce::Graphics&, const MatrixPaintState& state);
    void paintOutline (juce::Graphics&, const MatrixPaintState& state);

    juce::Rectangle<float> cellBounds (int layer, int roundRobin) const noexcept;
    static juce::Rectangle<float> cellBoundsIn (const MatrixGridGeometry& grid, int layer, int roundRobin) noexcept;

    MatrixGridGeometry maskGrid;
    float maskScale = 0.0f;
    float cachedDensity = 1.0f;
    std::array<GlowMask, 60> cellGlows, flashGlows;
    std::array<CellImage, 60> cellImages;
    MatrixGridGeometry currentGrid;
    float s = 1.0f, stroke = 1.0f;
};
} // namespace kestorpad
