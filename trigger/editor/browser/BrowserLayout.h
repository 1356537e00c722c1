#pragma once
#include <juce_graphics/juce_graphics.h>
#include <array>

namespace kestorpad
{
/** Where the sample browser's widgets sit inside its area, in editor pixels.
    Base lengths become round(v x min(scale, 2)) pixels; every placement takes
    at most what is left of its row, so nothing goes negative. */
struct BrowserLayout
{
    juce::Rectangle<int> title, back, up, places, preview, addSelected, addAll;
    juce::Rectangle<int> remove, clear, loadBin, cancel;
    std::array<juce::Rectangle<int>, 4> columns;
    juce::Rectangle<int> binLabel, binList, pathBar;
    juce::Rectangle<int> binPanel;   // the BIN's header and body grown by 3 on each side: the toast's area

    /** The layout of area at a UI scale; all empty when area has no width or height. */
    static BrowserLayout compute (juce::Rectangle<int> area, float scale);
};
} // namespace kestorpad
