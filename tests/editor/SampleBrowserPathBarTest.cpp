/*
 * Drives a path bar component on its own and checks its text area, repaints, painted pixels and
 * clicks. The fixture changes the scale property and the matching size together and counts calls
 * of the click callback. The tests then read the bar's geometry, paint it into an image or hand it
 * mouse events.
 */
#include "EditorTestSupport.h"
#include "components/SampleBrowserPathBar.h"
#include "TestPalette.h"

using namespace kestorpad;
using EditorTest::over;
using EditorTest::pixelIs;

namespace
{
using EditorTest::palette::black;

struct PathBar : EditorTest::GuiFixture
{
    SampleBrowserPathBar bar;
    int clicks = 0;

    PathBar()
    {
        bar.onClick = [this] { ++clicks; };
    }

    // Property and size move together, but the margins follow the property: scale 1.5 gives a bar
    // of 450 by 27, and margins of 12 and 2 leave 426 by 23 for the text.
    void setScale (float scale)
    {
        bar.getProperties().set ("uiScale", scale);
        bar.setSize (juce::roundToInt (300.0f * scale), juce::roundToInt (18.0f * scale));
    }
};
} // namespace

TEST_F (PathBar, TheTextAreaLeavesScaledMargins)
{
    setScale (1.0f);
    EXPECT_EQ (bar.getTextArea(), juce::Rectangle<int> (8, 1, 284, 16));
    setScale (1.5f);
    EXPECT_EQ (bar.getTextArea(), juce::Rectangle<int> (12, 2, 426, 23));
    setScale (2.0f);
    EXPECT_EQ (bar.getTextArea(), juce::Rectangle<int> (16, 2, 568, 32));
    // Smaller than the two margins of 16: width and height stop at zero instead of going negative,
    // while the origin keeps its margins.
    bar.setSize (10, 2);
    EXPECT_EQ (bar.getTextArea(), juce::Rectangle<int> (16, 2, 0, 0));
}

TEST_F (PathBar, OnlyAChangedPathRepaints)
{
    setScale (1.0f);
    auto& repaints = EditorTest::RepaintCounter::attachTo (bar);
    EXPECT_EQ (bar.getPath(), "");

    bar.setPath ("/home/user/Samples");
    bar.setPath ("/home/user/Samples");
    EXPECT_EQ (repaints.count, 1);

    bar.setPath ("/home/user/samples");   // letter case counts
    EXPECT_EQ (repaints.count, 2);
    EXPECT_EQ (bar.getPath(), "/home/user/samples");
    // JUCE deletes the cached image it replaces, so the counter must not be read after this.
    bar.setCachedComponentImage (nullptr);
}

TEST_F (PathBar, TheBarIsADarkPanelWithAGoldRimAndItsText)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        setScale (scale);
        const auto image = EditorTest::paintOver (bar);
        const auto t = juce::roundToInt (scale);
        const auto panel = over (black, juce::Colour (0xb805070a));
        // The fill starts half a rim in: at scale 1 it half covers the outermost row, at scale 2
        // it leaves that row bare.
        const auto rimUnder = t == 1 ? over (black, juce::Colour (0xb805070a).withMultipliedAlpha (0.5f)) : black;

        EXPECT_TRUE (pixelIs (image, image.getWidth() / 2, 0, over (rimUnder, juce::Colour (0x6bd5bf7a)))) << scale;
        EXPECT_TRUE (pixelIs (image, image.getWidth() - 10, image.getHeight() / 2, panel)) << scale;

        // An empty path reads "Select folder" in cream (found at scale 2, where stems are fully inked).
        if (scale == 2.0f)
        {
            EXPECT_TRUE (EditorTest::anyPixelNear (image, bar.getTextArea(), over (panel, juce::Colour (0xebf6f1e2)), 10));
        }
    }

    // A path replaces the placeholder: the short "/" inks far fewer pixels than "Select folder".
    setScale (2.0f);
    const auto inked = [this]
    {
        const auto image = EditorTest::paintOver (bar);
        int count = 0;
        const auto area = bar.getTextArea();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
        return count;
    };
    const auto placeholder = inked();
    bar.setPath ("/");
    // The floor of 1 keeps the check meaningful if the slash inks nothing: the placeholder must
    // then still ink more than 4 pixels.
    EXPECT_GT (placeholder, 4 * juce::jmax (1, inked()));
}

TEST_F (PathBar, AClickOpensTheMenuButADragDoesNot)
{
    setScale (1.0f);
    bar.mouseUp (EditorTest::mouseEvent (bar, { 40.0f, 9.0f }, { 40.0f, 9.0f }, false));
    EXPECT_EQ (clicks, 1);

    bar.mouseUp (EditorTest::mouseEvent (bar, { 200.0f, 9.0f }, { 40.0f, 9.0f }, true));
    EXPECT_EQ (clicks, 1);

    bar.onClick = nullptr;
    bar.mouseUp (EditorTest::mouseEvent (bar, { 40.0f, 9.0f }, { 40.0f, 9.0f }, false));   // no callback: nothing happens
}
