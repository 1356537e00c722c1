/*
 * Sends made-up mouse events to a knob to pin down when a press counts as a click and when as a
 * drag. The fixture counts onClick calls, and the tests vary the release point, the path taken and
 * whether a callback is set.
 */
#include "EditorTestSupport.h"
#include "components/AnimatedKnobSlider.h"
#include "components/KnobStyle.h"

using namespace kestorpad;

namespace
{
struct KnobClicks : EditorTest::GuiFixture
{
    AnimatedKnobSlider knob;
    int clicks = 0;

    KnobClicks()
    {
        styleKnob (knob);
        knob.setRange (0.0, 1.0);
        knob.setValue (0.5, juce::dontSendNotification);
        knob.setBounds (0, 0, 73, 73);
        // Also checks that the callback is handed the knob that was pressed.
        knob.onClick = [this] (AnimatedKnobSlider& clicked) { EXPECT_EQ (&clicked, &knob); ++clicks; };
    }

    /** Press at the centre, drag to the offset, release there. */
    void pressDragRelease (juce::Point<float> offset)
    {
        const juce::Point<float> down (36.0f, 36.0f);
        knob.mouseDown (EditorTest::mouseEventAt (knob, down));
        knob.mouseDrag (EditorTest::mouseEvent (knob, down + offset, down, true));
        knob.mouseUp (EditorTest::mouseEvent (knob, down + offset, down, true));
    }
};
} // namespace

TEST_F (KnobClicks, APressEndingWithinThreePixelsIsAClick)
{
    struct Case { juce::Point<float> offset; bool click; };
    // The straight distance decides, not each axis: { 3, 3 } stays within 3 on both axes and is
    // still no click.
    const Case cases[] = {
        { { 0.0f, 0.0f }, true }, { { 3.0f, 0.0f }, true }, { { 0.0f, -3.4f }, true },   // 3.4 rounds to 3
        { { 4.0f, 0.0f }, false }, { { 3.0f, 3.0f }, false },                         // 4.24 rounds to 4
    };

    for (const auto& c : cases)
    {
        // The counter runs on through all cases, so each one compares with its value just before.
        const auto before = clicks;
        pressDragRelease (c.offset);
        EXPECT_EQ (clicks - before, c.click ? 1 : 0) << c.offset.toString();
    }
}

TEST_F (KnobClicks, ADragBackToThePressPointIsNoClick)
{
    const juce::Point<float> down (36.0f, 36.0f);
    knob.mouseDown (EditorTest::mouseEventAt (knob, down));
    // Twenty pixels up and back again: the release point alone would pass as a click, so the knob
    // has to remember the farthest travel or that a drag took place.
    knob.mouseDrag (EditorTest::mouseEvent (knob, down + juce::Point<float> (0.0f, -20.0f), down, true));
    knob.mouseDrag (EditorTest::mouseEvent (knob, down, down, true));
    knob.mouseUp (EditorTest::mouseEvent (knob, down, down, true));
    EXPECT_EQ (clicks, 0);

    knob.onClick = nullptr;
    pressDragRelease ({});   // a click without a callback does nothing
}

TEST_F (KnobClicks, AClickLeavesTheValueWhileADragChangesIt)
{
    pressDragRelease ({});
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);

    // Upwards is negative y, and dragging up raises the value.
    pressDragRelease ({ 0.0f, -30.0f });
    EXPECT_GT (knob.getValue(), 0.5);
}
