#pragma once
#include <juce_graphics/juce_graphics.h>

namespace kestorpad
{
/** A closed five-pointed star centred in bounds: outer radius half the smaller
    side, inner radius 0.46 of it, the first point straight up, going clockwise. */
juce::Path createFavouriteStarPath (juce::Rectangle<float> bounds);

/** Where a folder row's star sits and answers clicks: 17 x scale wide and the
    row's height, its right edge 18 x scale left of the row's right end, never
    left of the row (scale at most 2). Row coordinates. */
juce::Rectangle<float> getFavouriteStarBox (int rowWidth, int rowHeight, float scale);
} // namespace kestorpad
