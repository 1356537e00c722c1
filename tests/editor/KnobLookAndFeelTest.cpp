#include "EditorTestSupport.h"
#include "components/AnimatedKnobSlider.h"
#include "components/KnobStyle.h"
#include "lookandfeel/KnobLookAndFeel.h"
#include "TestPalette.h"

using namespace kestorpad;
using EditorTest::over;
using EditorTest::pixelIs;

namespace
{
using EditorTest::palette::black;
using EditorTest::palette::gold;

/** A 73-unit knob at a UI scale, from 0 to 1, drawn with the knob look. */
struct KnobFixture : EditorTest::GuiFixture
{
    KnobLookAndFeel lookAndFeel;
    AnimatedKnobSlider knob;

    KnobFixture()
    {
        styleKnob (knob);
        knob.setRange (0.0, 1.0);
        knob.setLookAndFeel (&lookAndFeel);
    }

    ~KnobFixture() override
    {
        knob.setLookAndFeel (nullptr);
    }

    juce::Image paintAt (float scale, double value, float hover, float highlight)
    {
        const auto size = juce::roundToInt (73.0f * scale);
        knob.setBounds (0, 0, size, size);
        knob.getProperties().set ("uiScale", scale);
        knob.setValue (value, juce::dontSendNotification);
        knob.hoverAmount = hover;
        knob.highlightAmount = highlight;
        return EditorTest::paintOver (knob);
    }

    /** Rows fully inside the arcs at twelve o'clock (the middle of the default rotary range). */
    static int arcTop (float scale)
    {
        const auto size = (float) juce::roundToInt (73.0f * scale);
        return juce::roundToInt (size / 2.0f - ((size - 4.0f * scale) / 2.0f - 6.0f * scale));
    }
};
} // namespace

TEST_F (KnobFixture, TheValueArcIsGoldAndTurnsRedWithTheHighlight)
{
    struct Case { float scale, hover, highlight; juce::Colour value, track; };
    const auto dark = juce::Colour (0xff653a3a);
    const Case cases[] = {
        { 1.0f, 1.0f, 0.0f, gold, gold.withAlpha ((juce::uint8) 85) },
        { 2.0f, 1.0f, 0.0f, gold, gold.withAlpha ((juce::uint8) 85) },
        { 2.0f, 1.0f, 1.0f, juce::Colour (0xff7f3f3f), dark.withAlpha ((juce::uint8) 85) },
        // Away from the mouse (k = 0.4) the value arc lets the track show through.
        { 2.0f, 0.0f, 0.0f, gold.withAlpha ((juce::uint8) 102), gold.withAlpha ((juce::uint8) 34) },
    };

    for (const auto& c : cases)
    {
        const auto image = paintAt (c.scale, 0.75, c.hover, c.highlight);   // the value arc passes twelve o'clock
        const auto x = image.getWidth() / 2;
        const auto top = arcTop (c.scale);
        // The value arc is twice as thick as the track: its inner row has no track under it at scale 2.
        const auto valueOnly = c.scale == 2.0f ? top + 1 : top - 1;
        EXPECT_TRUE (pixelIs (image, x, valueOnly, over (black, c.value))) << c.scale << ", " << c.hover << ", " << c.highlight;
        const auto trackUnder = c.scale == 2.0f ? over (black, c.track) : black;
        EXPECT_TRUE (pixelIs (image, x, top, over (trackUnder, c.value))) << c.scale << ", " << c.hover << ", " << c.highlight;
    }
}

TEST_F (KnobFixture, BelowTheValueOnlyTheFaintTrackShows)
{
    const auto image = paintAt (2.0f, 0.25, 1.0f, 0.0f);
    const auto x = image.getWidth() / 2;
    EXPECT_TRUE (pixelIs (image, x, arcTop (2.0f), over (black, gold.withAlpha ((juce::uint8) 85))));
    EXPECT_TRUE (pixelIs (image, x, arcTop (2.0f) - 2, black));   // the 4-px value arc would reach here
}

TEST_F (KnobFixture, TheValueBoxAppearsWithTheHover)
{
    // The box's left edge at scale 1: x = 36.5 - 17, a 1-px line covering column 19.
    const auto boxEdge = [] (const juce::Image& image) { return image.getPixelAt (19, 36); };

    EXPECT_TRUE (pixelIs (paintAt (1.0f, 0.5, 0.0f, 0.0f), 19, 36, black));

    const auto hovered = paintAt (1.0f, 0.5, 1.0f, 0.0f);
    EXPECT_TRUE (pixelIs (hovered, 19, 36, over (black, gold.withAlpha ((juce::uint8) 102)))) << boxEdge (hovered).toDisplayString (true);

    // The value text: gold, or white when highlighted (large enough at scale 2 to hold fully inked pixels).
    const juce::Rectangle<int> box (73 - 30, 73 - 14, 60, 28);
    EXPECT_TRUE (EditorTest::anyPixelNear (paintAt (2.0f, 0.5, 1.0f, 0.0f), box, gold, 10));
    const auto highlighted = paintAt (2.0f, 0.5, 1.0f, 1.0f);
    EXPECT_TRUE (EditorTest::anyPixelNear (highlighted, box, juce::Colours::white, 10));
    EXPECT_FALSE (EditorTest::anyPixelNear (highlighted, box, gold, 10));
}

TEST_F (KnobFixture, APlainSliderIsDrawnFullyHoveredAndNeverHighlighted)
{
    juce::Slider slider;
    styleKnob (slider);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.75, juce::dontSendNotification);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setBounds (0, 0, 73, 73);

    const auto image = EditorTest::paintOver (slider);
    slider.setLookAndFeel (nullptr);

    EXPECT_TRUE (pixelIs (image, 36, arcTop (1.0f), over (black, gold)));
    EXPECT_TRUE (pixelIs (image, 19, 36, over (black, gold.withAlpha ((juce::uint8) 102))));
}

TEST_F (KnobFixture, KnobStylesMakeARotaryKnobWithoutTextBoxAndSmallerCaptions)
{
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);

    juce::Label label;
    label.setFont (juce::Font (15.0f));
    styleKnobLabel (label, "LEVELING");
    EXPECT_EQ (label.getText(), "LEVELING");
    EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffc9c9c9));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 10.0f);
}
