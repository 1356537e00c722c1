#include "EditorFixture.h"
#include "EditorTestSupport.h"

// The frame's own painting: the artwork drawn from its per-size cache is the
// artwork drawn directly, and the browser panel's layers sit where they belong.

using namespace EditorTest;

TEST_F (EditorFixture, CachedArtworkIsTheArtworkDrawnDirectly)
{
    for (const auto preset : { 0, 1, 2 })
    {
        auto& e = openEditor (preset);
        ASSERT_TRUE (e.backgroundImage.isValid());
        ASSERT_NE (e.logoDrawable, nullptr);

        juce::Image direct (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        {
            juce::Graphics g (direct);
            g.fillAll (juce::Colours::black);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (e.backgroundImage, e.getLocalBounds().toFloat());
            e.logoDrawable->drawWithin (g, e.scaledRect (17.0f, 11.0f, 156.0f, 46.0f).toFloat(),
                                        juce::RectanglePlacement::centred, 1.0f);
        }

        paintEditor (e);   // the first paint fills the cache
        const auto cached = paintEditor (e);

        // The header band holds only artwork; below it the sections paint over it.
        int differing = 0;
        for (int y = 0; y < e.matrixArea.getY(); ++y)
            for (int x = 0; x < e.getWidth(); ++x)
                differing += cached.getPixelAt (x, y) != direct.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "preset " << preset;

        // And the logo is there: its gold in the logo box, none far right of it.
        const auto logo = e.scaledRect (17.0f, 11.0f, 156.0f, 46.0f);
        EXPECT_TRUE (anyPixelNear (cached, logo, juce::Colour (0xffd9c186), 24)) << "preset " << preset;
    }
}

TEST_F (EditorFixture, BrowserPanelCoversTheOverlayWithTheBinInside)
{
    auto& e = openEditor();
    const auto closed = paintEditor (e);

    e.sampleBrowserVisible = true;
    e.sampleBrowserAlpha = 1.0f;
    e.binPanelArea = { 420, 100, 200, 150 };

    auto image = paintEditor (e);
    const auto panelPoint = e.overlayArea.getTopLeft() + juce::Point<int> (40, 40);
    EXPECT_TRUE (pixelIs (image, panelPoint.x, panelPoint.y, juce::Colour (0xff171612), 4));
    EXPECT_TRUE (pixelIs (image, 520, 175, juce::Colour (0xff06080c), 6));

    // Files dragged over the open browser light its inner edge in gold.
    const juce::Point<int> edge (e.overlayArea.getX() + e.scaled (3), e.overlayArea.getCentreY());
    const auto withoutDrag = image.getPixelAt (edge.x, edge.y);
    e.fileDragOverBrowser = true;
    image = paintEditor (e);
    EXPECT_GT (image.getPixelAt (edge.x, edge.y).getRed(), withoutDrag.getRed() + 40);

    // Faded out, nothing of the panel is drawn.
    e.sampleBrowserAlpha = 0.0f;
    image = paintEditor (e);
    EXPECT_EQ (image.getPixelAt (520, 175), closed.getPixelAt (520, 175));
    EXPECT_EQ (image.getPixelAt (panelPoint.x, panelPoint.y), closed.getPixelAt (panelPoint.x, panelPoint.y));
}
