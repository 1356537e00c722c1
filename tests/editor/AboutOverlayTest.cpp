/*
 * Drives the editor's about overlay in two ways. The first test goes through opening, fading and
 * closing and checks the flags, the opacity and the controls hidden behind it. The second paints
 * the overlay straight into an image and compares pixels with positions worked out again from the
 * scale, so a shifted row or a wrong blend fails without a stored picture.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"

// The about overlay: opened by a press on the logo only, faded in by the tick,
// closed at once; its panel, logo and text rows where the layout puts them at
// x1 and x2.

using namespace EditorTest;

TEST_F (EditorFixture, TheLogoOpensTheOverlayAndAPressClosesItAtOnce)
{
    auto& e = openEditor();
    // Opened beforehand, so the later check shows that the overlay closes it.
    e.toggleInstanceLinkList();
    const auto logo = e.getLogoBox();

    // Two pixels past the corner is just outside the logo: the press is turned down and nothing
    // changes.
    EXPECT_FALSE (e.openAboutOverlayAt (logo.getBottomRight().translated (2, 2)));
    EXPECT_FALSE (e.aboutVisible);

    ASSERT_TRUE (e.openAboutOverlayAt (logo.getCentre()));
    EXPECT_TRUE (e.aboutVisible);
    EXPECT_FALSE (e.instanceLinkListVisible);
    EXPECT_FALSE (e.autoTrimButton.isVisible());

    tick();
    EXPECT_FLOAT_EQ (e.aboutAlpha, 0.12f);
    // With the tick above this makes 41 ticks; the fade must be practically complete by then.
    tick (40);
    EXPECT_GT (e.aboutAlpha, 0.99f);
    EXPECT_FALSE (e.autoTrimButton.isVisible());

    ASSERT_TRUE (e.closeAboutOverlay());
    EXPECT_FALSE (e.aboutVisible);
    EXPECT_EQ (e.aboutAlpha, 0.0f);
    EXPECT_TRUE (e.autoTrimButton.isVisible());
    // A second close has nothing to do and says so by returning false.
    EXPECT_FALSE (e.closeAboutOverlay());
}

TEST_F (EditorFixture, TheOverlayDrawsItsPanelAndRowsAtEveryScale)
{
    for (const auto preset : { 0, 2 })
    {
        SCOPED_TRACE ("preset " + std::to_string (preset));
        auto& e = openEditor (preset);
        const auto s = NewProjectAudioProcessorEditor::scaleForPreset (preset);
        const auto area = e.overlayArea;

        // The black ground makes each blended colour predictable. The opacity is passed in as 1,
        // so no ticks are needed, and the inner block finishes the drawing before pixels are read.
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            e.paintAboutOverlay (g, area, 1.0f);
        }

        // Panel: inset by 32 and 22, filled at 0.18 and outlined at 0.45.
        const auto left = juce::roundToInt ((float) area.getX() + 32.0f * s);
        const auto top = juce::roundToInt ((float) area.getY() + 22.0f * s);
        // Alpha 0x2e is 46 of 255, about 0.18, so the red of 242 comes out near 44 over black.
        const auto fill = over (juce::Colours::black, juce::Colour (0x2ef2e8d1));
        EXPECT_TRUE (pixelIs (image, left + e.scaled (8), area.getBottom() - e.scaled (30), fill));
        EXPECT_GT (image.getPixelAt (left, area.getCentreY()).getRed(), fill.getRed() + 20);   // the gold edge
        EXPECT_TRUE (pixelIs (image, left - 2, area.getCentreY(), juce::Colours::black));

        // Rows from the content box's top: the logo (40), a gap (8), the version (20), a gap (10), the maker (36).
        const auto contentTop = top + e.scaled (14);
        // The width loses the panel's inset and the 16 of padding on both sides: at a scale of 1,
        // 2 * 32 + 2 * 16 = 96 less than the area.
        const auto logoRow = juce::Rectangle<int> (left + e.scaled (16), contentTop, area.getWidth() - 2 * (left - area.getX()) - 2 * e.scaled (16), e.scaled (40));
        // 48 is the logo's 40 plus the gap of 8; the version row then ends at 68 and the maker row
        // starts at 78.
        const auto versionRow = logoRow.withY (contentTop + e.scaled (48)).withHeight (e.scaled (20));
        const auto makerRow = versionRow.withY (versionRow.getBottom() + e.scaled (10)).withHeight (e.scaled (36));
        // One pixel below the logo and only 6 of the gap's 8 high, so soft edges of the rows
        // around it stay out.
        const auto gap = juce::Rectangle<int> (logoRow.getX(), logoRow.getBottom() + 1, logoRow.getWidth(), e.scaled (6));

        EXPECT_TRUE (anyPixelNear (image, logoRow.withSizeKeepingCentre (e.scaled (120), e.scaled (40)), juce::Colour (0xffd9c186), 40));
        EXPECT_TRUE (anyPixelNear (image, versionRow.withSizeKeepingCentre (e.scaled (90), e.scaled (16)), juce::Colour (0xfff6f1e2), 40));
        EXPECT_TRUE (anyPixelNear (image, makerRow.withSizeKeepingCentre (e.scaled (60), e.scaled (16)), juce::Colour (0xfff6f1e2), 40));
        // The tolerance is wider than in the checks above, which makes these two stricter: even a
        // faint trace of text fails them.
        EXPECT_FALSE (anyPixelNear (image, gap, juce::Colour (0xfff6f1e2), 60));
        // The left end of the maker row must be empty, which a left-aligned text would break.
        EXPECT_FALSE (anyPixelNear (image, makerRow.withX (logoRow.getX()).withWidth (e.scaled (40)), juce::Colour (0xfff6f1e2), 60));
    }
}
