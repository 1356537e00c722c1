/*
 * Tests the UI-scale callout in two parts: the content with its three preset rows, and the
 * look-and-feel that paints the box around it. The content is driven by calling its mouse handlers
 * directly, and its answers are read from the callbacks, the hover preset, counted repaints or
 * painted pixels. Expected colours are composed with over from the shared palette, so translucent
 * marks are compared as they look on black.
 */
#include "EditorTestSupport.h"
#include "components/UiScaleCalloutContent.h"
#include "lookandfeel/UiScaleCalloutLookAndFeel.h"
#include "TestPalette.h"
#include <vector>

using namespace kestorpad;
using EditorTest::over;
using EditorTest::pixelIs;

namespace
{
using EditorTest::palette::black;
using EditorTest::palette::gold;

// Builds callout contents whose callbacks write into this fixture. The callbacks capture this, so
// a content must be destroyed before the fixture is, as the local pointers in the tests are.
struct Callout : EditorTest::GuiFixture
{
    // Chosen presets in click order, so a test sees both wrong rows and extra calls.
    std::vector<int> chosen;
    int closedCount = 0;

    std::unique_ptr<UiScaleCalloutContent> make (int preset, float scale)
    {
        return std::make_unique<UiScaleCalloutContent> (preset, scale, [this] (int p) { chosen.push_back (p); },
                                                        [this] { ++closedCount; });
    }

    static void moveTo (UiScaleCalloutContent& content, int x, int y)
    {
        content.mouseMove (EditorTest::mouseEventAt (content, { (float) x, (float) y }));
    }

    static void clickAt (UiScaleCalloutContent& content, int x, int y)
    {
        // Sends the release alone, without a press before it: a row is chosen on mouse up.
        content.mouseUp (EditorTest::mouseEventAt (content, { (float) x, (float) y }));
    }
};
} // namespace

TEST_F (Callout, ContentSizeAndRowsFollowTheClampedScale)
{
    struct Case { float scale; int width, height, margin, row; };
    // Lengths grow with the scale, which is clamped to 1 to 2: 0.5 gives the sizes of 1 and 3
    // those of 2. At scale 1 the rows cover y = 8 to 61, as 8 + 3 * 18 = 62, which leaves 16 of
    // the 78 px below them.
    const Case cases[] = {
        { 1.0f, 76, 78, 8, 18 }, { 1.5f, 114, 117, 12, 27 }, { 2.0f, 152, 156, 16, 36 },
        { 0.5f, 76, 78, 8, 18 }, { 3.0f, 152, 156, 16, 36 },
    };

    for (const auto& c : cases)
    {
        auto content = make (0, c.scale);
        EXPECT_EQ (content->getWidth(), c.width) << c.scale;
        EXPECT_EQ (content->getHeight(), c.height) << c.scale;

        struct Probe { int x, y, preset; };
        // Rows include their first pixel and exclude the one after their last. At scale 1.5, row 2
        // ends at y = 12 + 81 - 1 = 92, and y = 93 already gives -1.
        const Probe probes[] = {
            { c.margin, c.margin, 0 },                           // first pixel of row 0
            { c.width - c.margin - 1, c.margin + c.row - 1, 0 }, // last pixel of row 0
            { c.margin, c.margin + c.row, 1 },
            { c.width / 2, c.margin + 2 * c.row, 2 },
            { c.width / 2, c.margin + 3 * c.row - 1, 2 },
            { c.width / 2, c.margin + 3 * c.row, -1 },           // between the last row and the bottom margin
            { c.margin - 1, c.margin + 1, -1 },                  // left margin
            { c.width - c.margin, c.margin + 1, -1 },            // right margin
            { c.width / 2, c.margin - 1, -1 },                   // top margin
        };

        for (const auto& p : probes)
            EXPECT_EQ (content->getPresetAt ({ p.x, p.y }), p.preset) << "scale " << c.scale << " at " << p.x << ", " << p.y;
    }
}

TEST_F (Callout, ClicksChooseRowsAndOnlyRows)
{
    // At scale 1 the rows start at y = 8, 26 and 44, so the clicks at y = 49 and 13 hit rows 2 and
    // 0, while y = 65 and x = 3 miss them all.
    auto content = make (1, 1.0f);
    clickAt (*content, 30, 8 + 18 + 18 + 5);   // row 2
    clickAt (*content, 30, 8 + 5);             // row 0
    clickAt (*content, 30, 8 + 54 + 3);        // below the rows
    clickAt (*content, 3, 20);                 // side margin
    EXPECT_EQ (chosen, (std::vector<int> { 2, 0 }));
    // Choosing a row does not report the end by itself; destroying the content does, once.
    EXPECT_EQ (closedCount, 0);

    content.reset();
    EXPECT_EQ (closedCount, 1);   // destroyed without a choice: still reports the end
    EXPECT_EQ (chosen.size(), 2u);
}

TEST_F (Callout, MovingWithinARowRepaintsOnce)
{
    auto content = make (0, 1.0f);
    auto& repaints = EditorTest::RepaintCounter::attachTo (*content);

    // The three moves land at y = 28, 35 and 43, all within row 1 (26 to 43), so only the first
    // one changes the hovered row.
    moveTo (*content, 20, 8 + 18 + 2);
    moveTo (*content, 40, 8 + 18 + 9);
    moveTo (*content, 60, 8 + 18 + 17);
    EXPECT_EQ (repaints.count, 1);

    moveTo (*content, 20, 8 + 36 + 1);       // the next row
    EXPECT_EQ (repaints.count, 2);

    content->mouseExit (EditorTest::mouseEventAt (*content, { -5.0f, -5.0f }));
    // The second exit finds no hovered row and must not repaint again: the count goes from 2 to 3,
    // not to 4.
    content->mouseExit (EditorTest::mouseEventAt (*content, { -5.0f, -5.0f }));
    EXPECT_EQ (repaints.count, 3);
    // JUCE deletes a component's cached image here, so the counter is read only before this line.
    content->setCachedComponentImage (nullptr);
}

TEST_F (Callout, HoverMarksARowUntilTheMouseLeaves)
{
    auto content = make (0, 2.0f);
    // At scale 2 the margin is 16 and a row is 36 high, so the middle of row 1 is y = 16 + 36 + 18
    // = 70.
    const auto rowY = [] (int preset) { return 16 + 36 * preset + 18; };
    // Right of the labels, clear of the rounded ends.
    const auto fillProbe = [] (int preset) { return juce::Point<int> (130, 16 + 36 * preset + 18); };

    const auto idle = EditorTest::paintOver (*content);
    EXPECT_TRUE (pixelIs (idle, fillProbe (0).x, fillProbe (0).y, over (black, gold.withAlpha (0.14f))));
    EXPECT_TRUE (pixelIs (idle, fillProbe (1).x, fillProbe (1).y, black));

    moveTo (*content, 60, rowY (1));
    EXPECT_EQ (content->getHoverPreset(), 1);
    moveTo (*content, 100, rowY (1) + 5);
    EXPECT_EQ (content->getHoverPreset(), 1);

    const auto hovered = EditorTest::paintOver (*content);
    EXPECT_TRUE (pixelIs (hovered, fillProbe (1).x, fillProbe (1).y, over (black, gold.withAlpha (0.10f))));
    EXPECT_TRUE (pixelIs (hovered, fillProbe (0).x, fillProbe (0).y, over (black, gold.withAlpha (0.14f))));

    // The current row keeps its stronger mark while hovered.
    moveTo (*content, 60, rowY (0));
    EXPECT_TRUE (pixelIs (EditorTest::paintOver (*content), fillProbe (0).x, fillProbe (0).y, over (black, gold.withAlpha (0.14f))));

    // The content's margin belongs to no row, so moving there ends the hover without a mouseExit.
    moveTo (*content, 2, 2);
    EXPECT_EQ (content->getHoverPreset(), -1);
    moveTo (*content, 60, rowY (2));
    content->mouseExit (EditorTest::mouseEventAt (*content, { -5.0f, -5.0f }));
    EXPECT_EQ (content->getHoverPreset(), -1);
    EXPECT_TRUE (pixelIs (EditorTest::paintOver (*content), fillProbe (2).x, fillProbe (2).y, black));
}

TEST_F (Callout, APresetOutOfRangeMarksNoRowAndLabelsKeepTheirColours)
{
    // Preset 5 matches none of the rows 0 to 2. At x = 64 the probe is near the right end of the
    // rows, which stop before x = 68, so a mark would show there.
    auto content = make (5, 1.0f);
    const auto image = EditorTest::paintOver (*content);
    for (int preset = 0; preset < 3; ++preset)
        EXPECT_TRUE (pixelIs (image, 64, 8 + 18 * preset + 9, black)) << preset;

    // Labels: cream for the current preset, gold for the others (bold 20 px at scale 2 has fully inked pixels).
    auto current = make (2, 2.0f);
    const auto labels = EditorTest::paintOver (*current);
    // The cream is composed over the tinted row, since the current preset's label is drawn on its
    // mark; the other labels lie on plain black.
    EXPECT_TRUE (EditorTest::anyPixelNear (labels, { 16, 16 + 72, 120, 36 }, over (over (black, gold.withAlpha (0.14f)), juce::Colour (0xfff6f1e2)), 8));
    EXPECT_TRUE (EditorTest::anyPixelNear (labels, { 16, 16, 120, 36 }, over (black, juce::Colour (0xe6d5bf7a)), 8));
}

TEST_F (Callout, TheBoxIsAPlainRoundedPanelSizedByTheScale)
{
    UiScaleCalloutLookAndFeel lookAndFeel;
    juce::Component parent, anything;
    parent.setSize (400, 400);
    anything.setSize (50, 50);
    // Declared after the components it refers to, so it is destroyed before them.
    juce::CallOutBox box (anything, { 100, 100, 10, 10 }, &parent);

    struct Case { float scale; int border; float corner; };
    // Border and corner are 8 and 10 times the scale, with the same clamp as the content: 0.5
    // counts as 1 and 3 as 2.
    for (const auto& c : { Case { 1.0f, 8, 10.0f }, Case { 1.5f, 12, 15.0f }, Case { 2.0f, 16, 20.0f },
                           Case { 0.5f, 8, 10.0f }, Case { 3.0f, 16, 20.0f } })
    {
        lookAndFeel.scale = c.scale;
        EXPECT_EQ (lookAndFeel.getCallOutBoxBorderSize (box), c.border) << c.scale;
        EXPECT_FLOAT_EQ (lookAndFeel.getCallOutBoxCornerSize (box), c.corner) << c.scale;
    }

    // The outline path with its arrow would reach above y = 10; only its bounds count.
    lookAndFeel.scale = 2.0f;
    juce::Path outline;
    // The fractional edges run from 10.3 to 110.3 and from 10.3 to 70.3; rounded outwards to whole
    // pixels they give the bounds checked below.
    outline.addRoundedRectangle (10.3f, 10.3f, 100.0f, 60.0f, 20.0f);
    juce::Image image (juce::Image::ARGB, 130, 90, true);
    juce::Image cached;
    {
        // The Graphics ends with this block, so the drawing is complete before any pixel is read.
        juce::Graphics g (image);
        g.fillAll (black);
        lookAndFeel.drawCallOutBoxBackground (box, g, outline, cached);
    }

    // Bounds (10, 10, 101, 61): the 2-px outline covers columns 10 and 11 at mid-height.
    EXPECT_TRUE (pixelIs (image, 10, 40, over (black, juce::Colour (0x73d5bf7a))));
    // Column 10 shows the outline on black and column 11 the outline on the panel colour, so the
    // fill starts one pixel inside the outline's outer edge.
    EXPECT_TRUE (pixelIs (image, 11, 40, over (juce::Colour (0xff2b2926), juce::Colour (0x73d5bf7a))));
    EXPECT_TRUE (pixelIs (image, 60, 40, juce::Colour (0xff2b2926)));
    EXPECT_TRUE (pixelIs (image, 9, 40, black));
}
