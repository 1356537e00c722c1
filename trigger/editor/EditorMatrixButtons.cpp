/*
 * Gathers what the buttons need from the slots into a plain struct under the matrix mutex, then
 * writes captions, toggles, enabled states and look properties from that copy, so no component is
 * touched while the lock is held. The active slot, the mutes and the AUTO TRIM switch are read
 * separately, outside that lock. Toggles are set without notification, so a refresh never acts
 * like a click.
 */
#include "PluginEditor.h"
#include "view/EditorPalette.h"

// The buttons beside the matrix show the active slot's state: mapping mode,
// priority, undo, AUTO TRIM, and per slot its accent, mute and content.

namespace
{
/** What the buttons show of the slots, read under the matrix mutex in one go. */
struct MatrixButtonState
{
    // The value 1 means manual mapping; the code here treats every other value as automatic.
    int mode = 0;
    int priority = 0;
    bool hasUndo = false;
    bool anyTagPlaced = false;
    std::array<bool, kestorpad::slotCount> hasContent {};
};

const kestorpad::MatrixGrid& activeGrid (const kestorpad::SlotState& slot)
{
    // Returns a reference into the slot, so the caller has to hold the matrix mutex for as long as
    // it uses the cells.
    return slot.mode == 1 ? slot.manualCells : slot.autoCells;
}

MatrixButtonState readMatrixButtonState (NewProjectAudioProcessor& processor, int activeSlot)
{
    MatrixButtonState state;
    const std::lock_guard<std::mutex> lock (processor.matrixMutex);
    const auto& slot = processor.slots[(size_t) activeSlot];

    state.mode = slot.mode;
    state.priority = slot.priority;
    state.hasUndo = ! slot.undoHistory.empty();

    for (const auto& cell : activeGrid (slot))
        state.anyTagPlaced = state.anyTagPlaced || (cell.occupied && cell.source == 1);

    // Each slot is judged by the grid its own mode selects: files left only in the other grid do
    // not count as content.
    for (size_t k = 0; k < state.hasContent.size(); ++k)
        for (const auto& cell : activeGrid (processor.slots[k]))
            state.hasContent[k] = state.hasContent[k] || cell.occupied;

    return state;
}
} // namespace

void NewProjectAudioProcessorEditor::setMatrixAccentProperty (juce::Colour accent, juce::Component& button)
{
    // The signed cast keeps all 32 bits, but opaque colours turn negative: 0xffffffff is stored as
    // -1. A reader has to cast back to unsigned.
    button.getProperties().set ("matrixAccentArgb", (int) accent.getARGB());
    button.repaint();
}

void NewProjectAudioProcessorEditor::updateMatrixButtons()
{
    const auto active = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
    const auto state = readMatrixButtonState (audioProcessor, active);
    const auto automatic = state.mode != 1;
    // A single occupied cell whose source is 1 is enough to disable both priority buttons, even in
    // automatic mapping.
    const auto priorityAvailable = automatic && ! state.anyTagPlaced;

    matrixModeButton.setButtonText (automatic ? "AUTO" : "MAN");

    for (auto* button : { &matrixVelocityPriorityButton, &matrixRoundRobinPriorityButton })
    {
        button->setEnabled (priorityAvailable);
        button->getProperties().set ("disabledVisualAlpha", priorityAvailable ? 1.0 : 0.34);
    }

    // In manual mapping neither button is lit. In automatic mapping the current priority stays lit
    // even while the buttons are disabled.
    matrixVelocityPriorityButton.setToggleState (automatic && state.priority == 0, juce::dontSendNotification);
    matrixRoundRobinPriorityButton.setToggleState (automatic && state.priority == 1, juce::dontSendNotification);
    matrixUndoButton.setEnabled (state.hasUndo);
    autoTrimButton.setToggleState (audioProcessor.sampleAutoTrim.load(), juce::dontSendNotification);

    const auto accent = kestorpad::EditorPalette::slotAccents[active];
    for (auto* button : std::initializer_list<juce::Component*> { &autoTrimButton, &matrixModeButton, &matrixUndoButton,
                                                                   &matrixVelocityPriorityButton, &matrixRoundRobinPriorityButton })
        setMatrixAccentProperty (accent, *button);

    for (int slot = 0; slot < kestorpad::slotCount; ++slot)
    {
        auto& button = matrixSlotButtons[(size_t) slot];
        const auto isActive = slot == active;
        auto& look = button.getProperties();

        setMatrixAccentProperty (isActive ? kestorpad::EditorPalette::slotAccents[slot]
                                          : kestorpad::EditorPalette::slotDarkAccents[slot], button);
        look.set ("matrixExactAccent", true);
        look.set ("matrixSlotButton", true);
        look.set ("matrixSlotMuted", audioProcessor.isSlotMuted (slot));
        look.set ("matrixSlotHasContent", state.hasContent[(size_t) slot]);
        look.set ("matrixFilledFillAlpha", isActive ? 0.8 : 0.62);
        button.setToggleState (isActive, juce::dontSendNotification);
        button.setEnabled (true);
    }
}
