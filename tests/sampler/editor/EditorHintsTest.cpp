// Hints: the table of hit tests in its order, the bubble's place beside the
// mouse, and the bubble as drawn.
#include "PresetRig.h"
#include "EditorScale.h"
#include "HintBubble.h"

namespace
{
const juce::String learnFirst ("Learn the room noise floor first. Select a slot input, keep the room quiet, then press LEARN.");
const juce::String listening ("Start or stop listening for hits and recording samples automatically.");
const juce::String gainLater ("Output gain becomes available after recording samples.");
const juce::String gainNow ("Adjust output gain for samples already recorded in this slot.");
const juce::String selectSlot ("Select this slot. Double-click to enable or disable it.");
const juce::String assignInput ("Assign an audio input in Settings before this slot can record.");
const juce::String cellText ("Preview this sample cell. Columns are velocity; rows are round-robin.");
const juce::String matrixText ("Sample matrix: velocity layers across columns, round-robin takes across rows.");

class Hints : public PresetRig
{
protected:
    // Hints are switched on through the HELP button, as a user would do it. The click is posted,
    // so the messages must run before a test body begins.
    Hints() { Access::helpButton (editor()).triggerClick(); runPendingMessages(); }

    // Asks for the text at a point in logical units without moving the mouse, so neither the
    // stored text nor the bubble is involved. moveTo goes through the editor's own mouse handler
    // instead.
    juce::String at (float x, float y) { return Access::hintTextAt (editor(), { x, y }); }

    void moveTo (juce::Point<float> logical) { editor().mouseMove (eventAt (logical, {})); }
};
} // namespace

TEST_F (Hints, TheFirstMatchingTestGivesTheText)
{
    ASSERT_TRUE (Access::hintsEnabled (editor()));
    struct Case { float x, y; juce::String text; };
    // Each point is in logical units. Areas overlap, so the order of the hit tests decides: the
    // point 110, 80 lies on slot 0's card yet must give the input format's text, and the card's
    // own text is left for points that no smaller control claims.
    const std::vector<Case> cases {
        { 40, 90, learnFirst },
        { 333, 44, "Measure the room noise floor for all active slot inputs for 5 seconds before sampling." },
        { 331.9f, 44, "" },   // just outside LEARN grown by 3 and 2
        { 40, 130, "Open clear options for the current slot or the full recorded matrix." },
        { 570, 35, "Export the recorded library into folders named after active slots." },
        { 640, 35, "Choose audio devices and assign mono or stereo inputs to slots." },
        { 300, 290, "Load, save, rename, or delete standalone user presets." },
        { 665, 290, "Toggle contextual hints for controls under the mouse." },
        { 685, 290, "Change interface scale: 100%, 150%, or 200%." },
        { 40, 170, "Set the minimum time before another hit can be detected." },
        { 40, 210, "Set how many velocity columns are recorded in the matrix." },
        { 40, 250, "Set how many round-robin rows are recorded per velocity." },
        { 100, 104, gainLater },
        { 100, 83, "Set the lead slot used for hit detection and trimming." },
        { 110, 80, "Shows assigned input format: bright linked rings mean stereo." },
        { 121, 83, "Solo this slot for sample playback. Hold Cmd/Ctrl to solo multiple slots." },
        { 132, 83, "Mute this slot during sample playback without disabling recording." },
        { 90, 87, "Double-click the slot name to rename exported files and folders." },   // the name grown by 3 beats the card
        { 150, 200, "Input level meter for the selected slot, with peak hold." },
        { 81, 108, selectSlot },      // the selected, routed slot 0
        { 81, 145, assignInput },     // slot 1, unrouted
        { 170, 85, cellText },
        { 203.4f, 120, matrixText },   // in the gap between the first two columns
        { 30, 30, "" },               // the logo has no hint
        { 5, 5, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (at (c.x, c.y), c.text) << c.x << ", " << c.y;
}

TEST_F (Hints, TextsFollowTheStateUnderTheSamePoint)
{
    // The same points are asked again after each change of state, so a different answer can come
    // only from the state and not from the place.
    EXPECT_EQ (at (40, 90), learnFirst);
    rig.learnSilence();
    EXPECT_EQ (at (40, 90), listening);

    EXPECT_EQ (at (100, 104), gainLater);
    recordTakes ({ 0.5f });
    EXPECT_EQ (at (100, 104), gainNow);

    // Slot 1 gets an input. The point that asked for an assignment in the table above now offers
    // to select the slot.
    processor().setSlotInput (1, 1, false);
    EXPECT_EQ (at (81, 145), selectSlot);

    // A cell beyond the grid size is part of the matrix only.
    processor().setGridSize (2, 2);
    // The grid was changed in the processor behind the editor's back, so the controls are synced
    // before the matrix is asked again.
    editor().syncControlsFromProcessor();
    // With two columns left, the point at x 170 is still on the first cell, while x 600 is far to
    // the right of the second column.
    EXPECT_EQ (at (170, 85), cellText);
    EXPECT_EQ (at (600, 85), matrixText);

    // An open question's hint shows wherever the mouse is.
    const std::vector<juce::String> dialogTexts {
        "Choose whether to clear all samples, only the current slot, or cancel.",
        "Choose if disabled slots with recorded samples should be exported.",
        "Assign audio devices and slot inputs. OK keeps changes; Cancel restores the previous setup." };
    // The loop counts down and frees nothing between its steps, so each question's text must win
    // over those of the slots occupied before it: slot 1 over slot 2, then slot 0 over both.
    // Counting up would leave slot 0 in front from the first step.
    for (int slot = 2; slot >= 0; --slot)
    {
        Access::occupyDialogSlot (editor(), slot);
        // One point has a hint of its own and the other has none. The question's text must replace
        // the first and fill in for the second.
        EXPECT_EQ (at (40, 90), dialogTexts[(size_t) slot]);
        EXPECT_EQ (at (5, 5), dialogTexts[(size_t) slot]);
    }
}

TEST_F (Hints, TheBubbleSitsBesideTheMouseAndKeepsSixUnitsFromEveryEdge)
{
    struct Case { juce::Point<float> mouse; juce::Point<int> origin; };
    // The bubble is 238 by 40 and starts 12 units right of and below the mouse. If it would then
    // come closer than 6 units to the right or bottom edge, that axis flips to the other side: for
    // 690, 300 this gives 690 - 12 - 238 = 440 and 300 - 12 - 40 = 248. The result is held within
    // 6 units of the edges, so 1000, 1000 ends at 700 - 238 - 6 = 456 and 304 - 40 - 6 = 258.
    const std::vector<Case> cases {
        { { 100, 100 }, { 112, 112 } },
        { { 690, 300 }, { 440, 248 } },   // flips to the left and above
        { { 500, 100 }, { 250, 112 } },
        { { 100, 250 }, { 112, 198 } },
        { { 0, 0 }, { 12, 12 } },
        { { -20, -20 }, { 6, 6 } },
        { { 1000, 1000 }, { 456, 258 } },
        { { 100.5f, 100.5f }, { 112, 112 } },   // ties go to even
    };
    for (const auto& c : cases)
        EXPECT_EQ (zolvadeck::hints::bubbleBounds (c.mouse), juce::Rectangle<int> (c.origin.x, c.origin.y, 238, 40))
            << c.mouse.x << ", " << c.mouse.y;
}

TEST_F (Hints, TheBubbleFollowsTheMouseWhileHintsAreOn)
{
    // Pixels of a logical area that differ between two pictures.
    const auto changedIn = [this] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> logical)
    {
        // Pictures are in pixels and bubble bounds in logical units, so the area is scaled first.
        const auto area = zolvadeck::scaledRect (logical, editor().getUiScaleFactor());
        int changed = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return changed;
    };
    const auto shotAt = [this] (juce::Point<float> mouse)
    {
        moveTo (mouse);
        return snapshot();
    };
    // The two bubbles touch without overlapping. The mouse at y 210 puts the first at rows 222 to
    // 262, and y 170 puts the second at 182 to 222, both starting at x 52.
    const juce::Point<float> overVelocity (40, 210), overRetrigger (40, 170);
    const auto firstBubble = zolvadeck::hints::bubbleBounds (overVelocity);
    const auto secondBubble = zolvadeck::hints::bubbleBounds (overRetrigger);
    // withTop keeps the bottom edge, so this cuts one row off the first bubble and leaves rows 223
    // to 262.
    const auto onlyFirst = firstBubble.withTop (secondBubble.getBottom() + 1);   // past its outline

    // Both pictures with hints on are taken before hints go off. The later pair repeats the same
    // mouse positions, so each comparison differs only in the hints, not in what the mouse is
    // over.
    const auto onFirst = shotAt (overVelocity);
    EXPECT_EQ (Access::hintText (editor()), "Set how many velocity columns are recorded in the matrix.");
    const auto onSecond = shotAt (overRetrigger);

    // Off: the text is gone at once, and no bubble is drawn.
    Access::helpButton (editor()).triggerClick();
    runPendingMessages();
    EXPECT_EQ (Access::hintText (editor()), "");
    const auto offFirst = shotAt (overVelocity);
    const auto offSecond = shotAt (overRetrigger);
    // Moving the mouse while hints are off must not bring a text back.
    EXPECT_EQ (Access::hintText (editor()), "");

    // A bubble covers 238 * 40 = 9520 logical units, so the limit of 2000 changed pixels asks for
    // a clearly drawn box while leaving room for parts that happen to match the background.
    EXPECT_GT (changedIn (onFirst, offFirst, firstBubble), 2000);
    EXPECT_GT (changedIn (onSecond, offSecond, secondBubble), 2000);
    // The first bubble went with the mouse: what only it covered shows the editor again.
    EXPECT_GT (changedIn (onFirst, offFirst, onlyFirst), 500);
    // Not one pixel may differ here: a strip of the first bubble left behind by too small a
    // repaint would show up in this count.
    EXPECT_EQ (changedIn (onSecond, offSecond, onlyFirst), 0);
}
