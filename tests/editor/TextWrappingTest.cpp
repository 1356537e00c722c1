/*
 * Measures text in an editor font and checks how wrapTextToLines breaks it into lines. The widths
 * come from the same font that is passed to the wrapper, so the tests do not rest on exact glyph
 * sizes. They cover greedy filling, paragraph breaks with stray whitespace, and a word too wide
 * for its line.
 */
#include "EditorTestSupport.h"
#include "resources/EmbeddedResources.h"
#include "view/TextWrapping.h"
#include <cmath>

using namespace kestorpad;

namespace
{
struct TextWrapping : EditorTest::GuiFixture
{
    juce::Font font = makeEditorFont (12.0f, false);

    int widthOf (const juce::String& text) const
    {
        // Rounded up, so that a text fits into the whole-pixel width measured for it.
        return (int) std::ceil (font.getStringWidthFloat (text));
    }
};
} // namespace

TEST_F (TextWrapping, WordsFillEachLineUpToTheWidth)
{
    // The width admits "alpha beta" but not "alpha beta gamma", whatever the glyph widths are.
    const auto width = widthOf ("alpha beta");
    ASSERT_GT (widthOf ("alpha beta gamma"), width);

    const juce::String text ("alpha beta gamma delta epsilon alpha beta");
    const auto lines = wrapTextToLines (text, font, width);
    ASSERT_GE (lines.size(), 3);
    EXPECT_EQ (lines[0], "alpha beta");
    EXPECT_EQ (lines[lines.size() - 1], "alpha beta");
    EXPECT_EQ (lines.joinIntoString (" "), text);

    // Every line fits, and none could have taken the next line's first word.
    for (int i = 0; i < lines.size(); ++i)
    {
        EXPECT_LE (widthOf (lines[i]), width) << lines[i];
        if (i + 1 < lines.size())
        {
            EXPECT_GT (widthOf (lines[i] + " " + lines[i + 1].upToFirstOccurrenceOf (" ", false, false)), width) << lines[i];
        }
    }
}

TEST_F (TextWrapping, ParagraphsKeepTheirBreaksAndEmptyOnesStay)
{
    // At width 10000 nothing wraps, so the four lines come from the line breaks alone; \r\n counts
    // as one break, and the blanks and tabs inside a line become one space.
    const auto lines = wrapTextToLines ("  first line \n\n\tsecond \t  line\r\nthird", font, 10000);
    EXPECT_EQ (lines, juce::StringArray ({ "first line", "", "second line", "third" }));
}

TEST_F (TextWrapping, AWordWiderThanTheWidthStandsAloneAndWhole)
{
    const auto lines = wrapTextToLines ("a extraordinarily b", font, widthOf ("a b"));
    EXPECT_EQ (lines, juce::StringArray ({ "a", "extraordinarily", "b" }));
}
