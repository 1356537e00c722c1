// Also run by CTest in a process whose JUCE_FONT_PATH names an empty folder,
// so no system font can stand in for the embedded faces.
#include "EditorTestSupport.h"
#include "resources/EmbeddedResources.h"
#include <cstdlib>

using namespace kestorpad;

namespace
{
// An empty value counts as unset, so only a run whose JUCE_FONT_PATH holds some text must pass the
// check that no system font is visible.
bool systemFontsHidden()
{
    const auto* path = std::getenv ("JUCE_FONT_PATH");
    return path != nullptr && *path != 0;
}

// The reference from getTypefacePtr() ends with the statement, so the returned pointer keeps
// nothing alive. It serves only to compare identity.
juce::Typeface* faceOf (const juce::Font& font)
{
    return font.getTypefacePtr().get();
}

// GoogleTest builds a new fixture for each test, so registration runs again before every TEST_F
// body here, once the base class is constructed.
struct EmbeddedTypefaces : EditorTest::GuiFixture
{
    EmbeddedTypefaces()
    {
        registerEmbeddedTypefaces();
    }
};
} // namespace

TEST_F (EmbeddedTypefaces, DefaultFontsOfTheEditorAndOfTheFrameworkDrawWithTheEmbeddedFaces)
{
    if (systemFontsHidden())
    {
        EXPECT_TRUE (juce::Font::findAllTypefaceNames().isEmpty()) << "the system's fonts are still visible";
    }

    const auto regular = getEmbeddedRegularTypeface(), bold = getEmbeddedBoldTypeface();
    // Stop on null: a font without a face would otherwise compare equal to a missing embedded face
    // and the checks below would pass.
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_NE (regular, bold);

    // Addresses are compared rather than names, since an Inter installed on the machine would
    // carry the same name.
    EXPECT_EQ (faceOf (juce::Font (12.0f)), regular.get());
    EXPECT_EQ (faceOf (juce::Font (12.0f, juce::Font::bold)), bold.get());
    EXPECT_EQ (faceOf (juce::Font ("Inter", 12.0f, juce::Font::plain)), regular.get());
    EXPECT_EQ (faceOf (makeEditorFont (10.0f, true)), bold.get());

    // Framework widgets that the editor does not draw itself: a label and a popup menu.
    juce::Label label;
    EXPECT_EQ (faceOf (label.getFont()), regular.get());
    EXPECT_EQ (faceOf (juce::LookAndFeel::getDefaultLookAndFeel().getPopupMenuFont()), regular.get());
}

TEST_F (EmbeddedTypefaces, TextIsDrawnWhenNoSystemFontExists)
{
    // The image starts cleared to transparent, so any alpha found later comes from the text.
    juce::Image image (juce::Image::ARGB, 120, 30, true);
    {
        // The Graphics lives in its own block so that drawing is finished before the pixels are
        // read.
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (20.0f, juce::Font::bold));
        g.drawText ("KESTORPAD", image.getBounds(), juce::Justification::centred);
    }

    // Counts nearly solid pixels only; faint antialiased edges stay out. The image has 120 x 30 =
    // 3600 pixels, so the 150 required are about 4 % of it.
    int inked = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 200 ? 1 : 0;

    EXPECT_GT (inked, 150);
}

TEST_F (EmbeddedTypefaces, RegisteringAgainChangesNothing)
{
    auto* lookAndFeel = &juce::LookAndFeel::getDefaultLookAndFeel();
    const auto regular = getEmbeddedRegularTypeface();

    registerEmbeddedTypefaces();

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);
    EXPECT_EQ (getEmbeddedRegularTypeface(), regular);
    EXPECT_EQ (faceOf (juce::Font (12.0f)), regular.get());
}

TEST (EmbeddedTypefacesAcrossRestarts, AFrameworkStartedAgainServesTheEmbeddedFacesAgain)
{
    // A host that released every instance shuts the framework down; the next editor starts it again.
    {
        // The initialiser counts its instances: the framework shuts down at the closing brace only
        // if no other one is alive, so the second must be declared after this block.
        juce::ScopedJuceInitialiser_GUI gui;
        registerEmbeddedTypefaces();
        ASSERT_EQ (faceOf (juce::Font (12.0f)), getEmbeddedRegularTypeface().get());
    }

    juce::ScopedJuceInitialiser_GUI gui;
    registerEmbeddedTypefaces();
    EXPECT_EQ (faceOf (juce::Font (12.0f)), getEmbeddedRegularTypeface().get());
    EXPECT_EQ (faceOf (juce::Font (12.0f, juce::Font::bold)), getEmbeddedBoldTypeface().get());
}

TEST_F (EmbeddedTypefaces, TheBoldFaceReportsItselfBoldAndDrawsHeavierStrokes)
{
    // Sums alpha instead of counting pixels, so partly covered edges add their share and a small
    // difference in stroke width still shows.
    const auto inkOf = [] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 240, 40, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            // The last argument turns the ellipsis off, so a wider bold text is not shortened,
            // which would distort the comparison.
            g.drawText ("SAMPLE BROWSER", image.getBounds(), juce::Justification::centred, false);
        }

        juce::int64 ink = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getAlpha();
        return ink;
    };

    const auto regular = makeEditorFont (20.0f, false), bold = makeEditorFont (20.0f, true);
    EXPECT_TRUE (bold.isBold()) << bold.getTypefaceStyle();
    EXPECT_FALSE (regular.isBold()) << regular.getTypefaceStyle();
    EXPECT_TRUE (juce::Font (12.0f, juce::Font::bold).isBold());
    EXPECT_EQ (bold.getTypefaceName(), "Inter");
    EXPECT_EQ (regular.getTypefaceName(), "Inter");

    // Inter Bold's strokes are about half again as heavy as Regular's at this size.
    const auto regularInk = inkOf (regular), boldInk = inkOf (bold);
    RecordProperty ("regular_ink", std::to_string (regularInk));
    RecordProperty ("bold_ink", std::to_string (boldInk));
    EXPECT_GT (regularInk, 0);
    // With a regular sum of 100000, for example, the bold one must exceed 130000.
    EXPECT_GT ((double) boldInk, 1.3 * (double) regularInk) << boldInk << " vs " << regularInk;
}
