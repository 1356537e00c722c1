// The about panel: the logo opens it, it fades in over the editor's body and
// takes every click while shown; a click closes it and it fades out.
#include "EditorRig.h"

namespace
{
class About : public EditorRig, public ::testing::WithParamInterface<int>
{
protected:
    About() : EditorRig (GetParam()) { editor().setVisible (true); }

    juce::Component& overlay() { return Access::aboutOverlay (editor()); }

    // What gets a press at a logical point, as the window would route it.
    juce::Component* componentAt (juce::Point<float> logical)
    {
        return editor().getComponentAt ((logical * editor().getUiScaleFactor()).roundToInt());
    }

    void clickOverlay()
    {
        overlay().mouseDown (eventAt ({ 40.0f, 90.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    float meanBrightness (const juce::Image& image, juce::Rectangle<float> area)
    {
        float sum = 0.0f;
        const auto pixels = (area * editor().getUiScaleFactor()).toNearestInt();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / (float) juce::jmax (1, pixels.getWidth() * pixels.getHeight());
    }

    // Bright cream pixels in a logical area.
    int creamPixels (const juce::Image& image, juce::Rectangle<float> area)
    {
        int count = 0;
        const auto pixels = (area * editor().getUiScaleFactor()).toNearestInt();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() > 190 && c.getBlue() > 170)
                    ++count;
        return count;
    }
};

const juce::Point<float> logo (96.0f, 33.0f), listen (40.0f, 90.0f), panelBody (40.0f, 250.0f);
const juce::Rectangle<float> besidePanel (0.0f, 69.0f, 30.0f, 205.0f);   // the body, outside the panel
const juce::Rectangle<float> versionRow (48.0f, 151.0f, 604.0f, 20.0f);
} // namespace

TEST_P (About, TheLogoOpensThePanelWhichFadesInAndTakesEveryClick)
{
    const auto before = snapshot();
    EXPECT_EQ (componentAt (listen), &Access::listenButton (editor()));

    click (logo);
    EXPECT_TRUE (Access::aboutOpen (editor()));
    EXPECT_TRUE (overlay().isVisible());
    EXPECT_EQ (Access::aboutAlpha (editor()), 0.0f);   // the first paint draws nothing yet
    EXPECT_EQ (pixelAt (snapshot(), panelBody), pixelAt (before, panelBody));

    ticks (1);
    EXPECT_NEAR (Access::aboutAlpha (editor()), 0.22f, 1e-6f);
    ticks (29);
    EXPECT_GT (Access::aboutAlpha (editor()), 0.99f);

    const auto open = snapshot();
    EXPECT_LT (meanBrightness (open, besidePanel), 0.4f * meanBrightness (before, besidePanel));
    EXPECT_GT (creamPixels (open, versionRow), 20 * GetParam() + 20);   // "Version 0.2.0"
    EXPECT_EQ (creamPixels (before, versionRow), 0);

    // The panel is over everything: a press on LISTEN reaches the overlay.
    EXPECT_EQ (componentAt (listen), &overlay());
    EXPECT_EQ (componentAt ({ 690.0f, 300.0f }), &overlay());
}

TEST_P (About, AClickClosesItAndItFadesOut)
{
    click (logo);
    ticks (30);

    clickOverlay();
    EXPECT_FALSE (Access::aboutOpen (editor()));
    EXPECT_FALSE (processor().armed.load());
    EXPECT_TRUE (overlay().isVisible());   // still fading, still taking clicks

    ticks (1);
    EXPECT_NEAR (Access::aboutAlpha (editor()), 0.66f, 0.01f);
    clickOverlay();                        // a click while fading does nothing more
    EXPECT_FALSE (Access::aboutOpen (editor()));

    ticks (15);
    EXPECT_EQ (Access::aboutAlpha (editor()), 0.0f);
    EXPECT_FALSE (overlay().isVisible());
    EXPECT_EQ (componentAt (listen), &Access::listenButton (editor()));

    // The logo opens it again.
    click (logo);
    EXPECT_TRUE (Access::aboutOpen (editor()));
}

TEST_P (About, ADialogOpenedOverTheOpenPanelStaysAboveIt)
{
    click (logo);
    ticks (30);

    // A dialog the panel did not open itself (a quit request, a preset fall-back notice).
    Access::showTextInputDialog (editor(), "RENAME", "Name:", "Kick", [] (const juce::String&) {});
    ticks (5);

    auto* dialog = Access::textInputDialog (editor());
    ASSERT_NE (dialog, nullptr);
    EXPECT_GT (editor().getIndexOfChildComponent (dialog), editor().getIndexOfChildComponent (&overlay()));
    auto* pressed = componentAt ({ 350.0f, 150.0f });
    EXPECT_TRUE (pressed == dialog || dialog->isParentOf (pressed));
}

INSTANTIATE_TEST_SUITE_P (AllScales, About, ::testing::Values (0, 2));
