/*
 * Checks that the artwork built into the binary is found by name and decodes, and that tinting
 * replaces the artwork colour and no other. NamedResource looks up the bytes, which then go to the
 * loading functions under test. Drawables are judged by their pixels: render draws one on a
 * transparent image, and everyCoveredPixelIs compares the colour of what was drawn.
 */
#include "EditorTestSupport.h"
#include "BinaryData.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"

using namespace kestorpad;

namespace
{
// A resource looked up once, on construction. The bytes belong to BinaryData and are not freed
// here; an unknown name leaves data null and size 0.
struct NamedResource
{
    const char* name;
    int size = 0;
    const char* data = nullptr;

    explicit NamedResource (const char* resourceName) : name (resourceName)
    {
        data = BinaryData::getNamedResource (resourceName, size);
    }
};

/** The drawing rendered into a transparent square image. */
juce::Image render (juce::Drawable& drawable, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    // Centred placement keeps the proportions, so a drawing that is not square leaves transparent
    // bands, which the pixel check skips.
    drawable.drawWithin (g, { 0.0f, 0.0f, (float) size, (float) size }, juce::RectanglePlacement::centred, 1.0f);
    return image;
}

/** Every pixel the drawing covers at least half has the colour's RGB (unpremultiplied). */
::testing::AssertionResult everyCoveredPixelIs (const juce::Image& image, juce::Colour colour)
{
    int covered = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Faint edge pixels lose precision when unpremultiplied: at alpha 20 one step is about
            // 13 levels, at 128 about 2, which the tolerance of 3 absorbs.
            if (pixel.getAlpha() < 128)
                continue;

            ++covered;

            if (std::abs (pixel.getRed() - colour.getRed()) > 3 || std::abs (pixel.getGreen() - colour.getGreen()) > 3
                || std::abs (pixel.getBlue() - colour.getBlue()) > 3)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is #" << pixel.toDisplayString (false);
        }

    // A blank image has no pixel to compare and would otherwise pass.
    if (covered < 100)
        return ::testing::AssertionFailure() << "only " << covered << " pixels drawn";

    return ::testing::AssertionSuccess();
}

using EmbeddedResources = EditorTest::GuiFixture;
} // namespace

TEST_F (EmbeddedResources, TheArtworkIsFoundByItsNamesAndDecodes)
{
    const NamedResource background ("bg_main4x_png"), logo ("logo_main_svg"), live ("livemode_svg");

    const auto image = imageFromResource (background.data, background.size);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 2800);
    EXPECT_EQ (image.getHeight(), 1600);

    for (const auto* svg : { &logo, &live })
    {
        ASSERT_NE (svg->data, nullptr) << svg->name;
        EXPECT_NE (drawableFromResource (svg->data, svg->size), nullptr) << svg->name;
    }

    for (const char* unknown : { "", "bg_main4x", "logo_main_svg_", "InterRegular" })
    {
        // Starts at -1 so that the 0 below proves a failed lookup writes the size too.
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (unknown, size), nullptr) << unknown;
        EXPECT_EQ (size, 0) << unknown;
    }
}

TEST_F (EmbeddedResources, MissingBytesGiveNullResults)
{
    // Null bytes with a size and real bytes without one are tried separately, so each condition
    // must be handled by itself.
    EXPECT_FALSE (imageFromResource (nullptr, 100).isValid());
    EXPECT_FALSE (imageFromResource (BinaryData::bg_main4x_png, 0).isValid());
    EXPECT_EQ (drawableFromResource (nullptr, 10), nullptr);
    EXPECT_EQ (drawableFromResource (BinaryData::logo_main_svg, 0), nullptr);
    EXPECT_EQ (tintedDrawableFromResource (nullptr, 10, juce::Colours::red), nullptr);
}

TEST_F (EmbeddedResources, EveryShapeOfBothSymbolsTakesTheTint)
{
    // A shape in any colour but the artwork colour would keep it and show up here.
    const NamedResource logo ("logo_main_svg"), live ("livemode_svg");
    // Three different channel values, so swapped channels would show.
    const juce::Colour tint (0xff2040e0);

    for (const auto* svg : { &logo, &live })
    {
        auto plain = drawableFromResource (svg->data, svg->size);
        auto tinted = tintedDrawableFromResource (svg->data, svg->size, tint);
        ASSERT_NE (tinted, nullptr) << svg->name;

        // The untinted drawing is checked first: only shapes in the artwork colour can take the
        // tint.
        EXPECT_TRUE (everyCoveredPixelIs (render (*plain, 300), EditorPalette::artworkColour)) << svg->name;
        EXPECT_TRUE (everyCoveredPixelIs (render (*tinted, 300), tint)) << svg->name;
    }
}

TEST_F (EmbeddedResources, ATintOfArtworkWithoutTheColourChangesNothing)
{
    // The rectangle fills the view box, so at 40 pixels square it covers about 1600 pixels, well
    // above the minimum of 100.
    const juce::String svg ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                            "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#3080C0\"/></svg>");
    auto tinted = tintedDrawableFromResource (svg.toRawUTF8(), (int) svg.getNumBytesAsUTF8(), juce::Colours::red);
    ASSERT_NE (tinted, nullptr);
    EXPECT_TRUE (everyCoveredPixelIs (render (*tinted, 40), juce::Colour (0xff3080c0)));
}
