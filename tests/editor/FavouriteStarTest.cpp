/*
 * Checks the geometry of the favourite star without opening an editor: first the outline built for
 * given bounds, then the box reserved for it in a list row. The outline is read back point by
 * point from the path, and the boxes are compared with a table of row sizes and scales.
 */
#include <gtest/gtest.h>
#include "browser/FavouriteStar.h"
#include <cmath>

using namespace kestorpad;

TEST (FavouriteStar, TenPointsAlternateBetweenTheRadiiStartingStraightUp)
{
    const juce::Rectangle<float> bounds (10.0f, 20.0f, 40.0f, 20.0f);   // centre (30, 30), outer radius 10
    const auto star = createFavouriteStarPath (bounds);

    std::vector<juce::Point<float>> points;
    bool closed = false;
    for (juce::Path::Iterator it (star); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.push_back ({ it.x1, it.y1 });
        closed = closed || it.elementType == juce::Path::Iterator::closePath;
    }

    ASSERT_EQ (points.size(), 10u);
    EXPECT_TRUE (closed);
    EXPECT_NEAR (points[0].x, 30.0f, 1.0e-4f);
    EXPECT_NEAR (points[0].y, 20.0f, 1.0e-4f);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto radius = points[i].getDistanceFrom ({ 30.0f, 30.0f });
        // Even points lie on the outer radius, half the shorter side of the bounds; odd ones lie
        // at 0.46 of it.
        EXPECT_NEAR (radius, i % 2 == 0 ? 10.0f : 4.6f, 1.0e-4f) << i;
    }

    EXPECT_GT (points[1].x, points[0].x);   // clockwise on screen
    EXPECT_TRUE (star.contains (30.0f, 30.0f));
    // This corner is inside the bounds but about 12.7 from the centre, beyond the outer radius.
    EXPECT_FALSE (star.contains (21.0f, 21.0f));
}

TEST (FavouriteStar, TheStarBoxSitsLeftOfTheRowsEnd)
{
    struct Case { int width, height; float scale; juce::Rectangle<float> expected; };
    const Case cases[] = {
        { 200, 19, 1.0f, { 165.0f, 0.0f, 17.0f, 19.0f } },
        { 300, 28, 1.5f, { 247.5f, 0.0f, 25.5f, 28.0f } },
        { 400, 38, 2.0f, { 330.0f, 0.0f, 34.0f, 38.0f } },
        { 400, 38, 3.0f, { 330.0f, 0.0f, 34.0f, 38.0f } },   // the scale is at most 2
        { 30, 19, 1.0f, { 0.0f, 0.0f, 12.0f, 19.0f } },      // never left of the row
    };

    // At scale 1 the box runs from 35 to 18 units before the row's end: 200 gives 165 to 182. Both
    // distances grow with the scale. A row of 30 would start at -5, so it starts at 0 and keeps 12
    // of width.
    for (const auto& c : cases)
        EXPECT_EQ (getFavouriteStarBox (c.width, c.height, c.scale), c.expected) << c.width << " at " << c.scale;
}
