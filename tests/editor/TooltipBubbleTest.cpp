#include "EditorTestSupport.h"
#include "components/TooltipBubble.h"

// The editor's tooltip bubble: an opaque dark box with a gold edge and wrapped
// cream lines, which never takes the mouse.

using namespace EditorTest;

TEST_F (GuiFixture, TooltipBubbleDrawsItsLinesInABoxAndIgnoresTheMouse)
{
    kestorpad::TooltipBubble bubble;
    EXPECT_TRUE (bubble.isOpaque());
    bool selfClicks = true, childClicks = true;
    bubble.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);

    bubble.setSize (180, 44);
    const auto empty = paintOver (bubble);
    EXPECT_TRUE (pixelIs (empty, 90, 20, juce::Colour (0xff171612), 0));   // an empty text draws the box only

    bubble.setText ("Studio Mode is active.\nClick to switch to Live Mode.");
    EXPECT_EQ (bubble.getText(), juce::String ("Studio Mode is active.\nClick to switch to Live Mode."));
    const auto image = paintOver (bubble);
    const auto fill = juce::Colour (0xff171612);
    EXPECT_GT (image.getPixelAt (0, 22).getRed(), fill.getRed() + 30);                         // the gold edge
    EXPECT_TRUE (anyPixelNear (image, { 9, 7, 160, 12 }, juce::Colour (0xfff6f1e2), 40));    // first line
    EXPECT_TRUE (anyPixelNear (image, { 9, 19, 160, 12 }, juce::Colour (0xfff6f1e2), 40));   // second line
    EXPECT_FALSE (anyPixelNear (image, { 9, 32, 160, 10 }, juce::Colour (0xfff6f1e2), 40));  // no third

    // At x2 every length doubles: the second row starts 38 px down (14 + 24).
    bubble.setScale (2.0f);
    bubble.setSize (360, 88);
    const auto large = paintOver (bubble);
    EXPECT_TRUE (anyPixelNear (large, { 18, 38, 320, 24 }, juce::Colour (0xfff6f1e2), 40));
    EXPECT_FALSE (anyPixelNear (large, { 18, 14, 320, 2 }, juce::Colour (0xfff6f1e2), 40));
}
