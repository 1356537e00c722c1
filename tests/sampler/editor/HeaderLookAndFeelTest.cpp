// The header look-and-feel: its figures, and buttons painted from their properties.
#include "HeaderControlLookAndFeel.h"
#include <gtest/gtest.h>

using zolvadeck::HeaderControlLookAndFeel;

TEST (HeaderLook, TheHeaderFontIsCappedAndTheMagnifierFitsItsButton)
{
    EXPECT_EQ (HeaderControlLookAndFeel::headerFontHeight (70), 16.0f);   // x2 LISTEN: 30.1 capped
    // Between the limits the height is 0.43 of the button's: 35 x 0.43 = 15.05.
    EXPECT_NEAR (HeaderControlLookAndFeel::headerFontHeight (35), 15.05f, 1e-4f);
    // 14 x 0.43 would be 6.02, so the lower limit of 10 applies.
    EXPECT_EQ (HeaderControlLookAndFeel::headerFontHeight (14), 10.0f);

    const auto m = HeaderControlLookAndFeel::magnifierFor (28.0f, 28.0f);
    EXPECT_NEAR (m.lens.getX(), 9.56f, 1e-4f);
    EXPECT_NEAR (m.lens.getY(), 9.56f, 1e-4f);
    EXPECT_NEAR (m.lens.getWidth(), 6.96f, 1e-4f);
    EXPECT_NEAR (m.thickness, 1.56f, 1e-4f);
    // 8 + 12 is the far side of a 12 pixel square centred in 28, and the handle ends 0.96 short of
    // it, at 19.04.
    EXPECT_NEAR (m.handle.getEndX(), 8.0f + 12.0f - 0.96f, 1e-4f);
}

namespace
{
class HeaderButtons : public ::testing::Test
{
protected:
    // Declared before the look-and-feel, so JUCE is up before that is built and still up when it
    // is destroyed.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    HeaderControlLookAndFeel lookAndFeel;

    // A LISTEN-styled button, 68 x 35 pixels.
    std::unique_ptr<juce::TextButton> listen()
    {
        auto button = std::make_unique<juce::TextButton> ("LISTEN");
        button->setLookAndFeel (&lookAndFeel);
        button->setBounds (0, 0, 68, 35);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff020304));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff8f2f2f));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff86c1d9));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xfff6f1e2));
        return button;
    }

    // Draws at once into a transparent image, with no window needed. The true passed to
    // paintEntireComponent ignores the component's own alpha.
    static juce::Image paint (juce::TextButton& button)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, true);
        return image;
    }

    // Exact comparison over the first image's size, so both pictures must have the same
    // dimensions.
    static bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
};
} // namespace

TEST_F (HeaderButtons, ForceDimmedDrawsLikeDisabledWhileStayingClickable)
{
    auto enabled = listen(), disabled = listen(), dimmed = listen();
    disabled->setEnabled (false);
    dimmed->getProperties().set ("forceDimmed", true);

    const auto dimmedPicture = paint (*dimmed);
    EXPECT_TRUE (samePixels (paint (*disabled), dimmedPicture));
    // Without this check the one above would also pass if neither state changed the drawing.
    EXPECT_FALSE (samePixels (paint (*enabled), dimmedPicture));
    EXPECT_TRUE (dimmed->isEnabled());

    // The outline: the accent blue, fainter when dimmed.
    EXPECT_GT (paint (*enabled).getPixelAt (0, 17).getBlue(), dimmedPicture.getPixelAt (0, 17).getBlue() + 40);
    // The buttons do not own the look-and-feel, so each lets go of it before the test ends.
    for (auto* button : { enabled.get(), disabled.get(), dimmed.get() })
        button->setLookAndFeel (nullptr);
}

TEST_F (HeaderButtons, ToggledOnFillsWithItsOnColour)
{
    auto button = listen();
    // Halfway across and 5 pixels down, away from the outline, so the fill is what gets sampled.
    const auto off = paint (*button).getPixelAt (34, 5);
    button->setToggleState (true, juce::dontSendNotification);
    const auto on = paint (*button).getPixelAt (34, 5);
    // The on colour has red 143 against blue 47, while the off colour has red 2 against blue 4, so
    // an unchanged fill could not pass.
    EXPECT_GT (on.getRed(), on.getBlue() + 10);   // dark red at 0.14 alpha over nothing
    EXPECT_NE (on, off);
    button->setLookAndFeel (nullptr);
}
