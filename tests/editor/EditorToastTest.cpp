#include "EditorFixture.h"

// Status toasts: 2.2 s on the matrix, 2.4 s on the BIN, a fade in by 0.26 and
// out by 0.12 of the gap per tick, at most three wrapped lines in a box
// between 120 and 300 base units wide.

using namespace EditorTest;

namespace
{
/** Ticks until the toast stops showing; -1 when it still shows after limit ticks. */
int ticksUntilHidden (EditorFixture& fixture, const NewProjectAudioProcessorEditor::StatusToast& toast, int limit = 400)
{
    for (int ticks = 1; ticks <= limit; ++ticks)
    {
        fixture.tick();
        if (! toast.showing)
            return ticks;
    }
    return -1;
}
} // namespace

TEST_F (EditorFixture, ToastsShowForTheirTimeThenFadeOutAndClear)
{
    auto& e = openEditor();

    e.showStatusMessage (false, "No new samples added.");
    EXPECT_EQ (e.matrixToast.text, juce::String ("No new samples added."));
    EXPECT_EQ (e.matrixToast.alpha, 0.0f);
    EXPECT_FLOAT_EQ (e.matrixToast.secondsLeft, 2.2f);

    tick();
    EXPECT_FLOAT_EQ (e.matrixToast.alpha, 0.26f);
    EXPECT_NEAR (ticksUntilHidden (*this, e.matrixToast), 131, 1);   // 132 ticks of 1/60 s in all

    int fadeTicks = 0;
    while (e.matrixToast.text.isNotEmpty() && fadeTicks < 100)
    {
        tick();
        ++fadeTicks;
    }
    EXPECT_NEAR (fadeTicks, 37, 1);
    EXPECT_EQ (e.matrixToast.alpha, 0.0f);

    e.showStatusMessage (true, "Already in BIN.");
    EXPECT_FLOAT_EQ (e.browserToast.secondsLeft, 2.4f);
    EXPECT_NEAR (ticksUntilHidden (*this, e.browserToast), 144, 1);
}

TEST_F (EditorFixture, ANewMessageReplacesTheOldOneAtOnceAndEmptyTextIsIgnored)
{
    auto& e = openEditor();
    e.showStatusMessage (false, "first");
    tick (10);
    ASSERT_GT (e.matrixToast.alpha, 0.9f);

    e.showStatusMessage (false, "");
    EXPECT_EQ (e.matrixToast.text, juce::String ("first"));

    e.showStatusMessage (false, "second");
    EXPECT_EQ (e.matrixToast.text, juce::String ("second"));
    EXPECT_EQ (e.matrixToast.alpha, 0.0f);
    EXPECT_TRUE (e.matrixToast.showing);
}

TEST_F (EditorFixture, MissingSampleMessagesCountSamples)
{
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    EXPECT_EQ (NewProjectAudioProcessorEditor::makeMissingSamplesMessage (1), "1 sample missing " + dash + " double-click to locate");
    EXPECT_EQ (NewProjectAudioProcessorEditor::makeMissingSamplesMessage (3), "3 samples missing " + dash + " double-click to locate");
}

TEST_F (EditorFixture, ToastBoxesStayWithinTheirWidthsAndThreeLines)
{
    for (const auto preset : { 0, 2 })
    {
        auto& e = openEditor (preset);
        const auto s = NewProjectAudioProcessorEditor::scaleForPreset (preset);
        const auto area = e.matrixArea;

        const auto shortToast = e.getStatusToastLayout (area, "OK");
        EXPECT_EQ (shortToast.box.getWidth(), juce::roundToInt (120 * s));
        EXPECT_EQ (shortToast.lines.size(), 1);
        EXPECT_EQ (shortToast.box.getHeight(), e.scaled (13) + 2 * e.scaled (8));
        EXPECT_EQ (shortToast.box.getCentre().x, area.getCentreX());

        juce::String longText;
        for (int i = 0; i < 60; ++i)
            longText << "word" << i << " ";
        const auto longToast = e.getStatusToastLayout (area, longText);
        EXPECT_EQ (longToast.lines.size(), 3);   // later lines are dropped
        EXPECT_LE (longToast.box.getWidth(), juce::roundToInt (300 * s));
        EXPECT_GT (longToast.box.getWidth(), juce::roundToInt (250 * s));

        // A narrow area still gets 130 base units.
        const auto narrow = e.getStatusToastLayout (area.withWidth (e.scaled (100)), longText);
        EXPECT_LE (narrow.box.getWidth(), juce::roundToInt (130 * s));
        EXPECT_GE (narrow.box.getWidth(), juce::roundToInt (120 * s));
    }
}

TEST_F (EditorFixture, TheMatrixToastHidesUnderTheBrowserAndTheBrowserToastFadesWithIt)
{
    auto& e = openEditor();
    const auto toastCentre = e.matrixArea.getCentre();
    const auto bodyAt = [&] (juce::Point<int> p) { return paintEditor (e).getPixelAt (p.x, p.y); };

    e.showStatusMessage (false, "x");
    tick (30);
    const auto shown = bodyAt (toastCentre.translated (-50, 0));   // inside the box, clear of the text
    EXPECT_NEAR (shown.getRed(), 0x09, 3);   // the toast's dark body
    EXPECT_EQ (shown.getAlpha(), 0xff);

    e.sampleBrowserAlpha = 0.5f;   // the browser panel covers the matrix band
    const auto secondsLeft = e.matrixToast.secondsLeft;
    e.stepStatusToast (e.matrixToast, e.matrixArea);
    EXPECT_LT (e.matrixToast.secondsLeft, secondsLeft);   // still counting down
    juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
    {
        juce::Graphics g (image);
        e.paintOverChildren (g);
    }
    EXPECT_EQ (image.getPixelAt (toastCentre.x, toastCentre.y).getAlpha(), 0);

    e.binPanelArea = { 300, 150, 300, 100 };
    e.showStatusMessage (true, "y");
    e.browserToast.alpha = 1.0f;
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        e.paintOverChildren (g);
    }
    // The body (0.9) over its shadow (0.55), both at the product of the two fades.
    const auto a = 0.5f * 1.0f;
    const auto browserBody = image.getPixelAt (400, 200);
    EXPECT_NEAR (browserBody.getAlpha(), 255.0f * (1.0f - (1.0f - 0.9f * a) * (1.0f - 0.55f * a)), 4.0f);
}
