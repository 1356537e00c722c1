/*
 * Checks, pixel by pixel, how ControlButtonLookAndFeel draws buttons, and which image bounds
 * LiveModeDrawableButton reports. A look-and-feel test puts a state on a button through its
 * properties, component ID, toggle state or enablement, has the fixture paint it over black, and
 * compares chosen pixels with colours it blends itself. Hover and press are not button state here:
 * they go to the drawing calls as flags. Expected alphas are written as products, one factor for
 * each influence, so a failing case points at the factor that changed. Every paint starts a new
 * image, so a button can be altered and painted again.
 */
#include "EditorTestSupport.h"
#include "components/LiveModeDrawableButton.h"
#include "lookandfeel/ControlButtonLookAndFeel.h"
#include "TestPalette.h"
#include <functional>

using namespace kestorpad;
using EditorTest::over;
using EditorTest::pixelIs;

namespace
{
using EditorTest::palette::black;
using EditorTest::palette::gold;

juce::Colour goldAt (float alpha)
{
    return over (black, gold.withAlpha (alpha));
}

/** The editor's plain matrix-side style (as its styleControlButton sets it). */
void matrixStyle (juce::Button& b)
{
    b.getProperties().set ("buttonCornerSize", 1.0);
    b.getProperties().set ("plainButtonText", true);
    // The two toggle alphas count only for a button that toggles: the "disabled" case below uses
    // this style without toggling and expects the resting 0.85, not 0.32, times the 0.38.
    b.getProperties().set ("toggleOnAlpha", 0.85);
    b.getProperties().set ("toggleOffAlpha", 0.32);
    b.getProperties().set ("disabledVisualAlpha", 0.38);
}

struct ButtonFixture : EditorTest::GuiFixture
{
    ControlButtonLookAndFeel lookAndFeel;

    /** The button sized to base units x scale, painted over black with the given mouse state. */
    juce::Image paint (juce::Button& button, float scale, int width, int height, bool highlighted = false, bool down = false)
    {
        button.setLookAndFeel (&lookAndFeel);
        button.setBounds (0, 0, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale));
        // The drawing calls receive no scale argument, so it travels as a property and has to
        // agree with the bounds set above.
        button.getProperties().set ("uiScale", scale);

        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        {
            // The inner block ends the Graphics before the image is handed back, so all drawing is
            // complete when pixels are read.
            juce::Graphics g (image);
            g.fillAll (black);
            lookAndFeel.drawButtonBackground (g, button, {}, highlighted, down);
            if (auto* text = dynamic_cast<juce::TextButton*> (&button))
                lookAndFeel.drawButtonText (g, *text, highlighted, down);
        }
        // The look and feel belongs to the fixture and the button to the test, so the link is cut
        // again once the painting is done.
        button.setLookAndFeel (nullptr);
        return image;
    }
};

struct OutlineCase
{
    const char* name;
    std::function<void (juce::TextButton&)> setUp;
    bool highlighted, down;
    juce::Colour outline;           // stroked over the outer rectangle's edge
    juce::Colour fill;              // transparent for none
    // Matters at the button's edge: an outer fill can lie beneath the outline and tint it, an
    // inner one cannot.
    bool fillsOuterRectangle;       // else the inner one, inside the outline
};
} // namespace

TEST_F (ButtonFixture, OutlinesAndFillsFollowStateAndProperties)
{
    const auto liveRed = juce::Colour (0xffe75959), binRed = juce::Colour (0xff8f2f2f), green = juce::Colour (0xff91ee85);
    const auto none = juce::Colours::transparentBlack;
    // The rest factor 0.85 drops out under the mouse: the outline goes from 0.48 x 0.85 = 0.408
    // when idle to 0.48 when hovered or pressed. An unavailable button still reacts to hovering,
    // but with its outline cut by 0.58 and its fill by 0.72.
    const OutlineCase cases[] = {
        { "idle", [] (juce::TextButton&) {}, false, false, gold.withAlpha (0.48f * 0.85f), none, true },
        { "hovered", [] (juce::TextButton&) {}, true, false, gold.withAlpha (0.48f), gold.withAlpha (0.10f), true },
        { "pressed", [] (juce::TextButton&) {}, false, true, gold.withAlpha (0.48f), gold.withAlpha (0.18f), true },
        { "disabled", [] (juce::TextButton& b) { matrixStyle (b); b.setEnabled (false); }, false, false,
          gold.withAlpha (0.48f * 0.85f * 0.38f), none, true },
        { "unavailable, hovered", [] (juce::TextButton& b) { b.getProperties().set ("browserActionAvailable", false); },
          true, false, gold.withAlpha (0.48f * 0.58f), gold.withAlpha (0.10f * 0.72f), true },
        { "toggle off", [] (juce::TextButton& b) { matrixStyle (b); b.setClickingTogglesState (true); }, false, false,
          gold.withAlpha (0.48f * 0.32f), none, true },
        { "bin action", [] (juce::TextButton& b) { b.getProperties().set ("browserBinAction", true); }, false, false,
          binRed.withAlpha (0.48f * 0.85f), none, true },
        { "primary action", [] (juce::TextButton& b) { b.getProperties().set ("browserBinAction", true);
                                                       b.getProperties().set ("browserPrimaryAction", true); },
          false, false, binRed.withAlpha (0.76f * 0.85f), binRed.withAlpha (0.09f), true },
        { "accent on", [] (juce::TextButton& b) { matrixStyle (b); b.setClickingTogglesState (true);
                                                  b.setToggleState (true, juce::dontSendNotification);
                                                  b.getProperties().set ("matrixExactAccent", true);
                                                  // The literal is too large for an int, so the cast
                                                  // is needed to choose the int64 constructor of
                                                  // juce::var and keep the value positive.
                                                  b.getProperties().set ("matrixAccentArgb", (juce::int64) 0xff91ee85); },
          false, false, green.withAlpha (0.88f * 0.88f), green.withAlpha (0.12f), false },
        { "live on", [] (juce::TextButton& b) { b.setComponentID ("liveModeButton"); b.setClickingTogglesState (true);
                                                b.setToggleState (true, juce::dontSendNotification);
                                                b.getProperties().set ("toggleOnAlpha", 0.9); },
          false, false, liveRed.withAlpha (0.82f * 0.9f), liveRed.withAlpha (0.14f), true },
    };

    for (const auto scale : { 1.0f, 2.0f })
        for (const auto& c : cases)
        {
            // A new button for each case and scale, since setUp leaves properties behind that
            // would leak into the next case.
            juce::TextButton button ("TRIM");
            c.setUp (button);
            const auto image = paint (button, scale, 76, 23, c.highlighted, c.down);
            const auto midY = image.getHeight() / 2;

            // Column 0 is all outline; at scale 1 an outer fill starts half-way into it.
            const auto underOutline = scale == 1.0f && c.fillsOuterRectangle ? over (black, c.fill.withMultipliedAlpha (0.5f)) : black;
            // For "hovered" at scale 1 the fill adds 0.05 below the 0.48 outline, together 0.48 +
            // 0.52 x 0.05 = 0.506 of gold; at scale 2 column 0 shows the plain 0.48.
            EXPECT_TRUE (pixelIs (image, 0, midY, over (underOutline, c.outline))) << c.name << " at " << scale;
            // Sampled inside the outline, near the left edge. Cases without a fill expect pure
            // black here, so a fill that appears by mistake fails too.
            EXPECT_TRUE (pixelIs (image, juce::roundToInt (3.0f * scale), midY, over (black, c.fill))) << c.name << " at " << scale;
        }
}

TEST_F (ButtonFixture, MutedSlotButtonsAreDarkenedAndSlashed)
{
    juce::TextButton slot ("2");
    matrixStyle (slot);
    slot.setClickingTogglesState (true);
    for (const auto& [name, value] : { std::pair<const char*, juce::var> { "matrixExactAccent", true },
                                       { "matrixSlotButton", true }, { "matrixSlotHasContent", true },
                                       { "matrixAccentArgb", (juce::int64) 0xfff0dd8a } })
        slot.getProperties().set (name, value);

    const auto accent = juce::Colour (0xfff0dd8a);
    // The slot toggles but is off, yet its fill is expected at 0.62 and not at the style's
    // toggleOffAlpha: having content decides it.
    const auto filled = paint (slot, 2.0f, 31, 20);
    // Off and filled: the accent at 0.62 inside.
    EXPECT_TRUE (pixelIs (filled, 6, 8, over (black, accent.withAlpha (0.62f))));

    slot.getProperties().set ("matrixSlotMuted", true);
    const auto muted = paint (slot, 2.0f, 31, 20);
    // Blending order matters: first the accent, weakened to 0.62 x 0.46 = 0.285, then the dark
    // veil at 0.30 on top. The slash comes after the veil, so it is blended over this result and
    // is not darkened itself.
    const auto dimmed = over (over (black, accent.withAlpha (0.62f * 0.46f)), juce::Colour (0xff05070a).withAlpha (0.30f));
    EXPECT_TRUE (pixelIs (muted, 6, 6, dimmed));    // a corner of the inner area that the slash misses

    // The slash runs from (5, 35) to (57, 5) and covers (50, 8) fully.
    const auto slash = over (dimmed, accent.interpolatedWith (juce::Colour (0xfff6f1e2), 0.18f).withAlpha (0.72f));
    EXPECT_TRUE (pixelIs (muted, 50, 8, slash));
}

TEST_F (ButtonFixture, TextAlphaFollowsAvailabilityAndEnablement)
{
    // Large text at scale 2 has fully inked pixels: the brightest one shows the text colour.
    const auto brightest = [] (const juce::Image& image)
    {
        // Brightness is the largest colour channel. An image without any ink leaves this black,
        // which fails every case.
        juce::Colour best = black;
        // The side columns are skipped, but the top and bottom rows are not: their outline cannot
        // win, being fainter than the text, 0.408 against 0.85 for a plain button.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 4; x < image.getWidth() - 4; ++x)
                if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt (x, y);
        return best;
    };

    // Text has its own factor for unavailable, 0.62, apart from those of outline and fill, while
    // disabled uses the same 0.38 as the outline. The primary action changes the text's colour and
    // keeps the 0.85.
    struct Case { const char* name; std::function<void (juce::TextButton&)> setUp; juce::Colour text; };
    const Case cases[] = {
        { "plain", [] (juce::TextButton&) {}, goldAt (0.85f) },
        { "unavailable", [] (juce::TextButton& b) { b.getProperties().set ("browserActionAvailable", false); }, goldAt (0.85f * 0.62f) },
        { "disabled", [] (juce::TextButton& b) { matrixStyle (b); b.setEnabled (false); }, goldAt (0.85f * 0.38f) },
        { "primary", [] (juce::TextButton& b) { b.getProperties().set ("browserPrimaryAction", true); },
          over (black, juce::Colour (0xffe0a27e).withAlpha (0.85f)) },
    };

    for (const auto& c : cases)
    {
        juce::TextButton button ("LOAD BIN");
        c.setUp (button);
        const auto colour = brightest (paint (button, 2.0f, 76, 23));
        // The margin of 6 steps out of 255 leaves room for glyph edges and rounding.
        EXPECT_NEAR (colour.getRed(), c.text.getRed(), 6) << c.name;
        EXPECT_NEAR (colour.getGreen(), c.text.getGreen(), 6) << c.name;
        EXPECT_NEAR (colour.getBlue(), c.text.getBlue(), 6) << c.name;
    }
}

TEST_F (ButtonFixture, TheUiScaleButtonIsATriangleThatLightsOnlyWhenTouched)
{
    juce::TextButton corner;
    corner.setComponentID ("uiScaleButton");

    const auto idle = paint (corner, 2.0f, 8, 8);
    EXPECT_TRUE (pixelIs (idle, 11, 11, goldAt (0.85f)));   // inside the triangle, at its right angle
    EXPECT_TRUE (pixelIs (idle, 3, 3, black));              // above the diagonal: nothing

    // The same spot above the diagonal that was black when idle now carries the 0.18 press fill,
    // so the fill reaches beyond the triangle.
    const auto pressed = paint (corner, 2.0f, 8, 8, false, true);
    EXPECT_TRUE (pixelIs (pressed, 3, 3, goldAt (0.18f)));
}

TEST_F (ButtonFixture, TheCloseActionDrawsACross)
{
    juce::TextButton close;
    close.getProperties().set ("browserBinAction", true);
    close.getProperties().set ("browserCloseAction", true);
    const auto image = paint (close, 2.0f, 23, 23);

    // The image is 46 x 46 pixels, which puts the crossing at (23, 23). The cross has a copper of
    // its own, not the red that the bin action gives the outline.
    const auto copper = over (black, juce::Colour (0xffc48768).withAlpha (0.85f));
    EXPECT_TRUE (pixelIs (image, 23, 23, copper, 8));     // where the diagonals cross
    // Nine pixels above the crossing the arms have already parted; black here also rules out a
    // fill behind the cross.
    EXPECT_TRUE (pixelIs (image, 23, 14, black));         // between the arms
}

TEST (LiveModeDrawableButton, TheImageIsInsetByItsSmallerSide)
{
    LiveModeDrawableButton button;
    EXPECT_EQ (button.getName(), "Live Mode");
    EXPECT_EQ (button.getStyle(), juce::DrawableButton::ImageOnButtonBackground);
    // This indent is not the inset of the image: the bounds below start at 2 or more, depending on
    // the button's size.
    EXPECT_EQ (button.getEdgeIndent(), 3);

    // The inset is 0.18 of the smaller side, but at least 2: for 40 x 30 it is 30 x 0.18 = 5.4,
    // leaving 40 - 10.8 = 29.2 by 30 - 10.8 = 19.2. At 3 x 3 two insets of 2 exceed the side, and
    // the size stops at 0 instead of going negative.
    struct Case { int w, h; juce::Rectangle<float> expected; };
    const Case cases[] = {
        { 20, 10, { 2.0f, 2.0f, 16.0f, 6.0f } },        // 1.8 is below the least inset
        { 40, 30, { 5.4f, 5.4f, 29.2f, 19.2f } },
        { 23, 23, { 4.14f, 4.14f, 14.72f, 14.72f } },
        { 3, 3, { 2.0f, 2.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        // The one button is resized for each case, so the bounds must follow the current size and
        // keep nothing from the previous one.
        button.setSize (c.w, c.h);
        const auto bounds = button.getImageBounds();
        EXPECT_NEAR (bounds.getX(), c.expected.getX(), 1.0e-4f) << c.w << " x " << c.h;
        EXPECT_NEAR (bounds.getY(), c.expected.getY(), 1.0e-4f);
        EXPECT_NEAR (bounds.getWidth(), c.expected.getWidth(), 1.0e-4f);
        EXPECT_NEAR (bounds.getHeight(), c.expected.getHeight(), 1.0e-4f);
    }
}
