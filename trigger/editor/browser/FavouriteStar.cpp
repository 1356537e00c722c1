/*
 * Builds the favourite star's outline and places its box near a row's right end.
 */
#include "FavouriteStar.h"
#include <cmath>

namespace kestorpad
{
juce::Path createFavouriteStarPath (juce::Rectangle<float> bounds)
{
    const auto centre = bounds.getCentre();
    const auto outer = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    const auto pi = juce::MathConstants<float>::pi;

    juce::Path star;

    for (int i = 0; i < 10; ++i)
    {
        // Even points are tips and odd ones notches: a box 20 by 20 gives radii 10 and 4.6.
        const auto radius = i % 2 == 0 ? outer : 0.46f * outer;
        // Steps of 36 degrees from -90, which is straight up because y grows downwards.
        const auto angle = (float) i * pi / 5.0f - pi / 2.0f;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));

        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }

    star.closeSubPath();
    return star;
}

juce::Rectangle<float> getFavouriteStarBox (int rowWidth, int rowHeight, float scale)
{
    const auto s = juce::jmin (scale, 2.0f);
    const auto right = (float) rowWidth - 18.0f * s;
    // At scale 1 a row 200 wide gives 165 to 182; one 30 wide gives 0 to 12, cut at the row's
    // edge.
    const auto left = juce::jmax (0.0f, right - 17.0f * s);
    return { left, 0.0f, juce::jmax (0.0f, right - left), (float) rowHeight };
}
} // namespace kestorpad
