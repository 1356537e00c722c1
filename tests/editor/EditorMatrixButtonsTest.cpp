/*
 * Fills the sample library with generated WAV files, puts the processor into a given slot state,
 * and reads back how the matrix buttons present it. Much of that look is held in component
 * properties such as accent, fill and alpha, so the tests check these without painting. The editor
 * takes up the state when it opens; after a later change to the processor, updateMatrixButtons has
 * to run before the buttons are read.
 */
#include "EditorFixture.h"

// The buttons beside the matrix follow the active slot as the sample library
// holds it: real files added through the processor, real saved and restored state.

using namespace EditorTest;

namespace
{
// An ARGB value with full alpha does not fit a signed int, so it passes through a negative int and
// is cast back to the same 32 bits. A missing property reads as 0, which matches none of the
// expected accents.
juce::uint32 accentOf (const juce::Component& button)
{
    return (juce::uint32) (int) button.getProperties()["matrixAccentArgb"];
}
} // namespace

TEST_F (EditorFixture, MatrixButtonsShowTheActiveSlot)
{
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.addSampleFiles (writeHits ("buttons-level", { "a.wav", "b.wav", "c.wav" })));
    processor.slotMuted[2] = true;
    processor.sampleAutoTrim = true;
    auto& e = openEditor();

    EXPECT_EQ (e.matrixModeButton.getButtonText(), juce::String ("AUTO"));
    EXPECT_TRUE (e.matrixUndoButton.isEnabled());
    EXPECT_TRUE (e.autoTrimButton.getToggleState());
    // The file names carry no placement tags, so the priority choice stays open; the tagged files
    // in the next test close it.
    EXPECT_TRUE (e.matrixVelocityPriorityButton.isEnabled());
    EXPECT_TRUE (e.matrixVelocityPriorityButton.getToggleState());
    EXPECT_FALSE (e.matrixRoundRobinPriorityButton.getToggleState());
    EXPECT_EQ ((double) e.matrixRoundRobinPriorityButton.getProperties()["disabledVisualAlpha"], 1.0);

    // These five buttons act on the active slot and share its accent, here the bright colour of
    // slot 0.
    for (auto* button : std::initializer_list<juce::Component*> { &e.autoTrimButton, &e.matrixModeButton, &e.matrixUndoButton,
                                                                   &e.matrixVelocityPriorityButton, &e.matrixRoundRobinPriorityButton })
        EXPECT_EQ (accentOf (*button), 0xffe75959u);

    struct SlotLook { juce::uint32 accent; bool on, content, muted; double fill; };
    // Slot 0 is active and filled, hence the bright accent and the 0.8 fill. Slot 2 shows that
    // muting sets its own flag and leaves the fill at the 0.62 of the other inactive slots.
    const SlotLook looks[] = { { 0xffe75959, true, true, false, 0.8 }, { 0xff3f3a24, false, false, false, 0.62 },
                               { 0xff294126, false, false, true, 0.62 }, { 0xff3d2641, false, false, false, 0.62 } };

    for (size_t slot = 0; slot < 4; ++slot)
    {
        const auto& button = e.matrixSlotButtons[slot];
        const auto& properties = button.getProperties();
        EXPECT_EQ (accentOf (button), looks[slot].accent) << slot;
        EXPECT_EQ (button.getToggleState(), looks[slot].on) << slot;
        EXPECT_EQ ((bool) properties["matrixSlotHasContent"], looks[slot].content) << slot;
        EXPECT_EQ ((bool) properties["matrixSlotMuted"], looks[slot].muted) << slot;
        EXPECT_EQ ((double) properties["matrixFilledFillAlpha"], looks[slot].fill) << slot;
        EXPECT_TRUE ((bool) properties["matrixExactAccent"]);
        EXPECT_TRUE (button.isEnabled());
    }

    // Another active slot takes the bright accent; manual mapping turns V and R off.
    processor.activeSlot = 1;
    processor.setSlotMode (1, 1);
    // The processor was changed behind the open editor's back and no tick runs here, so the
    // buttons are refreshed by hand.
    e.updateMatrixButtons();
    EXPECT_EQ (accentOf (e.matrixSlotButtons[1]), 0xfff0dd8au);
    // Slot 0 still holds its samples but falls back to the dim form of its colour, so the accent
    // follows the active slot and not the content.
    EXPECT_EQ (accentOf (e.matrixSlotButtons[0]), 0xff5a2424u);
    EXPECT_EQ (accentOf (e.matrixModeButton), 0xfff0dd8au);
    EXPECT_EQ (e.matrixModeButton.getButtonText(), juce::String ("MAN"));
    EXPECT_TRUE (e.matrixModeButton.isEnabled());
    EXPECT_FALSE (e.matrixVelocityPriorityButton.isEnabled());
    // In manual mode neither priority is shown as chosen, unlike the tagged case below, where the
    // toggle stays on.
    EXPECT_FALSE (e.matrixVelocityPriorityButton.getToggleState());
    EXPECT_FALSE (e.matrixRoundRobinPriorityButton.getToggleState());
    EXPECT_EQ ((double) e.matrixVelocityPriorityButton.getProperties()["disabledVisualAlpha"], 0.34);
}

TEST_F (EditorFixture, TagPlacedSamplesDisableThePriorityButtons)
{
    processor.prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor.addSampleFiles (writeHits ("buttons-tags", { "kick_v1.wav", "kick_v2.wav" })));
    // Priority 1 is round robin, as the toggle checked below shows.
    processor.setSlotPriority (0, 1);
    auto& e = openEditor();

    EXPECT_FALSE (e.matrixVelocityPriorityButton.isEnabled());
    EXPECT_FALSE (e.matrixRoundRobinPriorityButton.isEnabled());
    EXPECT_TRUE (e.matrixRoundRobinPriorityButton.getToggleState());   // still shows the slot's priority
    EXPECT_EQ ((double) e.matrixRoundRobinPriorityButton.getProperties()["disabledVisualAlpha"], 0.34);
}

TEST_F (EditorFixture, OpeningOnASlotWithMissingSamplesSaysSo)
{
    processor.prepareToPlay (48000.0, 256);
    const auto files = writeHits ("missing", { "a.wav", "b.wav", "c.wav" });
    ASSERT_TRUE (processor.addSampleFiles (files));

    juce::MemoryBlock chunk;
    // The state must be saved while all three files exist. Deleting b.wav and then restoring makes
    // the processor find one cell without its file.
    processor.getStateInformation (chunk);
    ASSERT_TRUE (juce::File (files[1]).deleteFile());
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_EQ (processor.countMissingCells (0), 1);

    auto& e = openEditor();
    EXPECT_EQ (e.matrixToast.text, NewProjectAudioProcessorEditor::makeMissingSamplesMessage (1));
    EXPECT_TRUE (e.matrixToast.showing);
    // No tick has run since opening, so the full 2.2 seconds remain and the fade-in is still at 0.
    EXPECT_FLOAT_EQ (e.matrixToast.secondsLeft, 2.2f);
    EXPECT_EQ (e.matrixToast.alpha, 0.0f);

    processor.activeSlot = 1;   // a slot without missing samples starts no toast
    // Built directly and not through openEditor, which would replace the first editor. Slot 0
    // still misses a sample, so an empty text shows that the active slot alone decides.
    NewProjectAudioProcessorEditor other (processor);
    EXPECT_TRUE (other.matrixToast.text.isEmpty());
}
