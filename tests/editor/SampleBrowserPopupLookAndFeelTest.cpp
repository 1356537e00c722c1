/*
 * Calls the popup menu measuring and drawing methods of a look-and-feel directly, with no menu on
 * screen, and compares sizes and pixels with worked-out values. The tests set its scale before
 * measuring or painting, since both follow it. Drawing goes onto an image already filled with an
 * opaque colour, so a translucent gold is expected as its blend over what lies beneath.
 */
#include "EditorTestSupport.h"
#include "TestPlatform.h"
#include "lookandfeel/SampleBrowserPopupLookAndFeel.h"
#include "TestPalette.h"
#include <cmath>

using namespace kestorpad;
using EditorTest::over;
using EditorTest::pixelIs;

namespace
{
const juce::Colour panel (0xff171612);
using EditorTest::palette::black;

struct PopupLook : EditorTest::GuiFixture
{
    SampleBrowserPopupLookAndFeel lookAndFeel;

    // Paints one item on an opaque panel-coloured image that reaches four pixels past the area to
    // the right and below. A pixel the item leaves alone therefore reads exactly as the panel.
    // Shortcut text, icon and text colour are passed empty.
    juce::Image drawItem (juce::Rectangle<int> area, bool separator, bool active, bool highlighted,
                          const juce::String& text = "home", bool ticked = false, bool subMenu = false)
    {
        juce::Image image (juce::Image::ARGB, area.getRight() + 4, area.getBottom() + 4, true);
        juce::Graphics g (image);
        g.fillAll (panel);
        lookAndFeel.drawPopupMenuItem (g, area, separator, active, highlighted, ticked, subMenu, text, {}, nullptr, nullptr);
        return image;
    }
};
} // namespace

TEST_F (PopupLook, SizesFollowTheScaleButNeverShrinkBelowScaleOne)
{
    // Expected sizes for each scale. The 0.5 case repeats the sizes of 1.0, as smaller scales are
    // held at one; the separator height of 7 becomes 10 at scale 1.5, because 10.5 is not rounded
    // up.
    struct Case { float scale; int border, separatorWidth, separatorHeight, itemHeight, padding; };
    const Case cases[] = {
        { 1.0f, 2, 120, 7, 22, 34 }, { 1.5f, 3, 180, 10, 33, 51 }, { 2.0f, 4, 240, 14, 44, 68 }, { 0.5f, 2, 120, 7, 22, 34 },
    };

    for (const auto& c : cases)
    {
        lookAndFeel.scale = c.scale;
        EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), c.border) << c.scale;
        EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 9.0f * juce::jlimit (1.0f, 2.0f, c.scale));

        int width = 0, height = 0;
        // The 99 offered as the standard height has no effect: the expected heights come from the
        // scale alone.
        lookAndFeel.getIdealPopupMenuItemSize ({}, true, 99, width, height);
        EXPECT_EQ (width, c.separatorWidth) << c.scale;
        EXPECT_EQ (height, c.separatorHeight) << c.scale;

        // Items are measured upper-cased: "home" takes the room of "HOME".
        lookAndFeel.getIdealPopupMenuItemSize ("home", false, 99, width, height);
        EXPECT_EQ (height, c.itemHeight) << c.scale;
        const auto textWidth = (int) std::ceil (lookAndFeel.getPopupMenuFont().getStringWidthFloat ("HOME"));
        EXPECT_EQ (width, textWidth + c.padding) << c.scale;
        // Guards the width check above, which can tell upper case from lower case only if the two
        // words differ in width.
        EXPECT_GT (textWidth, (int) std::ceil (lookAndFeel.getPopupMenuFont().getStringWidthFloat ("home")));
    }
}

TEST_F (PopupLook, MenuColoursAreTheBrowsers)
{
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), panel);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colour (0xffd5bf7a));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0x29d5bf7a));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colour (0xfff6f1e2));
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::headerTextColourId), juce::Colour (0xfff6f1e2));
}

TEST_F (PopupLook, BackgroundIsARoundedPanelWithAGoldRim)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        lookAndFeel.scale = scale;
        juce::Image image (juce::Image::ARGB, 100, 60, true);
        {
            // The Graphics ends with this block, so the drawing is finished before any pixel is
            // read.
            juce::Graphics g (image);
            g.fillAll (black);
            lookAndFeel.drawPopupMenuBackground (g, 100, 60);
        }

        const auto t = juce::roundToInt (scale);
        // The rim covers columns 0 .. t-1; the panel's fill starts half-way into it.
        const auto rimUnder = t == 1 ? over (black, panel.withAlpha (0.5f)) : black;
        // Row 30 is half the height, well away from the rounded corners.
        EXPECT_TRUE (pixelIs (image, 0, 30, over (rimUnder, juce::Colour (0x8ad5bf7a)))) << scale;
        EXPECT_TRUE (pixelIs (image, 50, 30, panel)) << scale;
    }
}

TEST_F (PopupLook, ItemsSeparatorsAndHighlights)
{
    lookAndFeel.scale = 1.5f;

    // Separator: 12 in from each side, 2 thick, at the middle row.
    const auto separator = drawItem ({ 0, 0, 120, 10 }, true, true, false);
    const auto line = over (panel, juce::Colour (0x5cd5bf7a));
    EXPECT_TRUE (pixelIs (separator, 12, 5, line));
    EXPECT_TRUE (pixelIs (separator, 107, 6, line));
    EXPECT_TRUE (pixelIs (separator, 11, 5, panel));
    EXPECT_TRUE (pixelIs (separator, 108, 5, panel));
    EXPECT_TRUE (pixelIs (separator, 60, 4, panel));
    EXPECT_TRUE (pixelIs (separator, 60, 7, panel));

    // A highlighted active item fills its inner area (inset 5 and 3 at 1.5); an inactive one does not.
    const auto highlight = over (panel, juce::Colour (0x29d5bf7a));
    const auto item = drawItem ({ 0, 0, 200, 33 }, false, true, true);
    // Column 190 lies beyond the short text and shows the bare fill; column 3 lies outside the
    // inset of 5 and keeps the panel colour.
    EXPECT_TRUE (pixelIs (item, 190, 16, highlight));
    EXPECT_TRUE (pixelIs (item, 3, 16, panel));
    EXPECT_TRUE (pixelIs (drawItem ({ 0, 0, 200, 33 }, false, false, true), 190, 16, panel));

    // Highlighted text turns cream; inactive text is dimmed to 0.42.
    const juce::Rectangle<int> textArea (10, 3, 100, 27);
    EXPECT_TRUE (EditorTest::anyPixelNear (item, textArea, over (highlight, juce::Colour (0xfff6f1e2)), 10));
    const auto inactive = drawItem ({ 0, 0, 200, 33 }, false, false, false);
    EXPECT_TRUE (EditorTest::anyPixelNear (inactive, textArea, over (panel, juce::Colour (0xffd5bf7a).withAlpha (0.42f)), 8));
    // Rules out gold at full strength, which would mean the dimming was missing.
    EXPECT_FALSE (EditorTest::anyPixelNear (inactive, textArea, juce::Colour (0xffd5bf7a), 20));
}

TEST_F (PopupLook, ATickedItemShowsACheckMarkBeforeItsText)
{
    lookAndFeel.scale = 2.0f;
    // With an empty text, the tick is the one thing left that could ink the box.
    const auto plain = drawItem ({ 0, 0, 200, 44 }, false, true, false, {});
    const auto ticked = drawItem ({ 0, 0, 200, 44 }, false, true, false, {}, true);

    // The tick box starts at 6 + 14 = 20 and is 28 wide; nothing is drawn there without a tick.
    const juce::Rectangle<int> tickBox (20, 4, 28, 36);
    // The wide tolerance of 40 makes the check for absence stricter, while the narrower 20 below
    // makes the check for presence stricter.
    EXPECT_FALSE (EditorTest::anyPixelNear (plain, tickBox, juce::Colour (0xffd5bf7a), 40));
    EXPECT_TRUE (EditorTest::anyPixelNear (ticked, tickBox, juce::Colour (0xffd5bf7a), 20));
}
