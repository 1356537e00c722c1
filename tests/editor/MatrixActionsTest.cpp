#include "MatrixFixture.h"

// The buttons beside the matrix: slot selection and the mute double click on
// the editor's clock, AUTO/MAN, AUTO TRIM, UNDO, V and R, each on a slot
// loaded from real files, and what the host is told of each.

using namespace EditorTest;

namespace
{
const juce::String dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
} // namespace

TEST_F (MatrixFixture, SlotClicksSelectAndADoubleClickWithin360MsMutes)
{
    auto& e = open();
    struct Click { int slot; double afterMs; int activeAfter; std::array<bool, 4> mutedAfter; };
    const Click clicks[] = {
        { 1, 1000, 1, { false, false, false, false } },
        { 1, 200, 1, { false, true, false, false } },    // second click within 360 ms: slot 2 muted
        { 1, 100, 1, { false, true, false, false } },    // a third click only selects again
        { 1, 360, 1, { false, false, false, false } },   // a fourth within 360 ms of it unmutes
        { 0, 1000, 0, { false, false, false, false } },
        { 1, 100, 1, { false, false, false, false } },   // slot 1 then slot 2: no mute
        { 1, 361, 1, { false, false, false, false } },   // too slow
        { 3, 1000, 3, { false, false, false, false } },
        { 3, 10, 3, { false, false, false, true } },
    };

    int expectedMarks = 0;
    for (const auto& c : clicks)
    {
        const auto mutedBefore = processor.isSlotMuted (c.slot);
        environment.nowMs += c.afterMs;
        e.selectMatrixSlot (c.slot);

        EXPECT_EQ (processor.activeSlot.load(), c.activeAfter) << c.slot << " after " << c.afterMs;
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ (processor.isSlotMuted (slot), c.mutedAfter[(size_t) slot]) << c.slot << " after " << c.afterMs;

        // Selecting is no edit; each mute switch is one.
        expectedMarks += processor.isSlotMuted (c.slot) != mutedBefore ? 1 : 0;
        EXPECT_EQ (marks.stateChanges, expectedMarks) << c.slot << " after " << c.afterMs;
        EXPECT_EQ (e.matrixSlotButtons[(size_t) c.slot].getProperties()["matrixSlotMuted"], juce::var (processor.isSlotMuted (c.slot)));
        EXPECT_TRUE (e.matrixSlotButtons[(size_t) c.slot].getToggleState());
    }
}

TEST_F (MatrixFixture, MutingOrChangingTheSlotClearsFlashesAndDrags)
{
    loadHits ("mute", 2);
    auto& e = open();
    processor.setSlotMode (0, 1);

    press (cellCentre (0, 0));
    ASSERT_TRUE (e.cellDragActive);
    e.cellFlash[3] = 1.0f;

    e.selectMatrixSlot (0);
    e.selectMatrixSlot (0);   // muted
    EXPECT_TRUE (processor.isSlotMuted (0));
    EXPECT_FALSE (e.cellDragActive);
    EXPECT_EQ (e.lastAuditionedCell, NewProjectAudioProcessorEditor::CellAddress {});
    EXPECT_EQ (e.cellFlash[3], 0.0f);

    e.cellFlash[3] = 1.0f;
    environment.nowMs += 1000;
    e.selectMatrixSlot (2);
    EXPECT_EQ (e.cellFlash[3], 0.0f);
}

TEST_F (MatrixFixture, SelectingASlotWithMissingSamplesSaysHowManyAndHowToFindThem)
{
    // Slot 2 is saved with three files; one of them is gone when the project comes back.
    processor.activeSlot = 1;
    const auto files = loadHits ("missing-toast", 3);
    processor.activeSlot = 0;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    ASSERT_TRUE (juce::File (files[1]).deleteFile());
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (processor.countMissingCells (1), 1);

    auto& e = open();
    EXPECT_FALSE (e.matrixToast.showing);

    e.selectMatrixSlot (1);
    EXPECT_EQ (e.matrixToast.text, "1 sample missing " + dash + " double-click to locate");
    EXPECT_TRUE (e.matrixToast.showing);
    EXPECT_EQ (e.matrixToast.alpha, 0.0f);

    // A slot without missing samples starts no toast: the earlier one keeps fading.
    tick (3);
    const auto alpha = e.matrixToast.alpha;
    environment.nowMs += 1000;
    e.selectMatrixSlot (0);
    EXPECT_EQ (e.matrixToast.text, "1 sample missing " + dash + " double-click to locate");
    EXPECT_EQ (e.matrixToast.alpha, alpha);
    EXPECT_EQ (marks.stateChanges, 0);
}

TEST_F (MatrixFixture, AutoTrimSpringsBackWhileSamplesAreMissingAndReloadsOtherwise)
{
    processor.activeSlot = 1;
    const auto files = loadHits ("trim", 3);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto& e = open();

    // The button toggles itself, then runs the action.
    const auto clickAutoTrim = [&e]
    {
        e.autoTrimButton.setToggleState (! e.autoTrimButton.getToggleState(), juce::dontSendNotification);
        e.toggleAutoTrim();
    };
    const auto select = [this, &e] (int slot)
    {
        environment.nowMs += 1000.0;
        e.selectMatrixSlot (slot);
    };

    // An empty slot: the switch changes, nothing is reloaded, the host hears once.
    select (0);
    clickAutoTrim();
    EXPECT_TRUE (processor.sampleAutoTrim.load());
    EXPECT_EQ (undoEntries (0), 0u);
    EXPECT_EQ (undoEntries (1), 1u);
    EXPECT_EQ (marks.stateChanges, 1);

    // Loaded samples are decoded again with the new setting: one undo entry, one mark.
    select (1);
    clickAutoTrim();
    EXPECT_FALSE (processor.sampleAutoTrim.load());
    EXPECT_FALSE (e.autoTrimButton.getToggleState());
    EXPECT_EQ (undoEntries (1), 2u);
    EXPECT_EQ (marks.stateChanges, 2);
    EXPECT_TRUE (e.matrixUndoButton.isEnabled());

    // A missing sample: the button springs back, nothing changes, nothing is marked.
    ASSERT_TRUE (juce::File (files[2]).deleteFile());
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (processor.activeSlot.load(), 1);
    marks.stateChanges = 0;
    clickAutoTrim();
    EXPECT_FALSE (processor.sampleAutoTrim.load());
    EXPECT_FALSE (e.autoTrimButton.getToggleState());
    EXPECT_EQ (undoEntries (1), 0u);
    EXPECT_EQ (marks.stateChanges, 0);
}

TEST_F (MatrixFixture, ModeUndoAndPriorityButtonsEditTheActiveSlotOnceEach)
{
    loadHits ("buttons", 7);
    auto& e = open();

    e.toggleMatrixMode();
    EXPECT_EQ (e.matrixModeButton.getButtonText(), "MAN");
    EXPECT_EQ (processor.getSlotMode (0), 1);
    EXPECT_FALSE (e.matrixVelocityPriorityButton.isEnabled());
    e.toggleMatrixMode();
    EXPECT_EQ (e.matrixModeButton.getButtonText(), "AUTO");
    EXPECT_EQ (marks.stateChanges, 2);

    // Round robins first: hits 0..6 fill five round robins of layer 0, then layer 1.
    e.cellFlash.fill (0.0f);
    e.roundRobinPriorityClicked();
    EXPECT_TRUE (e.matrixRoundRobinPriorityButton.getToggleState());
    EXPECT_FALSE (e.matrixVelocityPriorityButton.getToggleState());
    EXPECT_TRUE (juce::File (cell (0, 4).path).getFileName() == "hit04.wav");
    EXPECT_EQ (e.cellFlash[(size_t) (0 + 12 * 4)], 1.0f);   // a cell whose file changed
    EXPECT_EQ (e.cellFlash[0], 0.0f);                       // hit00 stayed where it was
    EXPECT_EQ (marks.stateChanges, 3);

    e.roundRobinPriorityClicked();   // already so: no edit
    EXPECT_EQ (marks.stateChanges, 3);

    e.undoButtonClicked();
    EXPECT_TRUE (e.matrixVelocityPriorityButton.getToggleState());
    EXPECT_TRUE (juce::File (cell (4, 0).path).getFileName() == "hit04.wav");
    EXPECT_EQ (marks.stateChanges, 4);

    // Undo down to the empty history: the last one finds nothing to undo.
    while (undoEntries() > 0)
        e.undoButtonClicked();
    const auto marksAtEmptyHistory = marks.stateChanges;
    EXPECT_FALSE (e.matrixUndoButton.isEnabled());
    e.undoButtonClicked();
    EXPECT_EQ (marks.stateChanges, marksAtEmptyHistory);
    EXPECT_EQ (marks.gestures, 0);
}
