#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace zolvadeck
{
// Drop shadows (no offset) of shapes given in logical units, on a context that
// scales logical units to pixels by s. The mask is blurred at logical
// resolution exactly as juce::DropShadow does, then enlarged to pixels once
// here and blitted: the framework would otherwise resample the mask under the
// scale for every pixel of every frame, which is most of a frame's cost at x2.
class ShadowPainter
{
public:
    void drawForPath (juce::Graphics&, const juce::Path& logicalPath, juce::Colour, int radius, float scale);
    void drawForRectangle (juce::Graphics&, juce::Rectangle<float> logical, juce::Colour, int radius, float scale);

private:
    juce::Image logicalMask, pixelMask;
    std::vector<int> columnIndex, columnWeight;
};
} // namespace zolvadeck
