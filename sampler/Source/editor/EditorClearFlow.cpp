/*
 * Asks which recorded samples to remove and then removes them. The two clearing answers are posted
 * to the editor, where they change the processor first, then close the dialog and redraw from the
 * emptied state.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

void Editor::showClearDialog()
{
    if (clearDialog != nullptr)
    {
        bringDialogToFront (*clearDialog);
        return;
    }

    // CANCEL only closes its own dialog, which a button may do from its click.
    clearDialog = std::make_unique<ChoiceDialogComponent> (
        "CLEAR SAMPLES", "This will permanently remove recorded samples.", "CLEAR ALL", "CURRENT SLOT",
        postedToEditor ([] (Editor& editor) { editor.clearAllSamples(); }),
        postedToEditor ([] (Editor& editor) { editor.clearCurrentSlotSamples(); }),
        "CANCEL", [this] { closeClearDialog(); });
    showDialog (*clearDialog);
}

void Editor::clearAllSamples()
{
    audioProcessor.clearAllTakes();
    closeClearDialog();
    refreshControls();
    repaint();
}

void Editor::clearCurrentSlotSamples()
{
    // The slot is read when the posted answer runs, not when the dialog was opened.
    audioProcessor.clearSlotAudio (selectedSlot);
    closeClearDialog();
    refreshControls();
    repaint();
}

void Editor::closeClearDialog()
{
    closeChoiceDialog (clearDialog);
}
