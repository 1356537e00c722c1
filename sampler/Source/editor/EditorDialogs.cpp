/*
 * Opens, raises and closes the editor's modal-style dialogs and asks before unexported takes are
 * lost. Each dialog is owned by a unique_ptr member, and a non-null pointer is what counts as
 * open. Most answers run through the message queue with a SafePointer, so the button's click has
 * returned before its dialog is destroyed, and an editor closed meanwhile is skipped. Quitting has
 * two paths, depending on whether an export is running, and the second shares its pending
 * callbacks with exportFinished.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "TextInputDialogComponent.h"
#include "ExportFlowRules.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace rules = zolvadeck::exportflow;

void Editor::showDialog (juce::Component& dialog)
{
    addAndMakeVisible (dialog);
    // The dialog gets the editor's whole area, not just the size of its box.
    dialog.setBounds (getLocalBounds());
    dialog.toFront (true);
    repaint();
}

void Editor::bringDialogToFront (juce::Component& dialog)
{
    dialog.toFront (true);
}

void Editor::closeChoiceDialog (std::unique_ptr<ChoiceDialogComponent>& slot)
{
    // Taking the owning pointer by reference leaves the member null, which the tests for an open
    // dialog rely on.
    slot.reset();
    repaint();
}

void Editor::confirmDiscardingUnexported (DialogSlot slot, const juce::String& title, const juce::String& message,
                                          const juce::String& actionText, EditorAction action)
{
    // With nothing to lose, the action runs at once, inside this call; otherwise it runs later
    // from the message queue.
    if (! audioProcessor.hasUnexportedTakes.load())
    {
        action (*this);
        return;
    }

    if (this->*slot != nullptr)
    {
        bringDialogToFront (*(this->*slot));
        return;
    }

    // The slot is a pointer to member, so it is resolved against the editor that is alive when the
    // answer arrives. The dialog closes before the action, which may then open another.
    auto onAction = postedToEditor ([slot, action] (Editor& e)
    {
        e.closeChoiceDialog (e.*slot);
        action (e);
    });
    auto onCancel = postedToEditor ([slot] (Editor& e) { e.closeChoiceDialog (e.*slot); });

    this->*slot = std::make_unique<ChoiceDialogComponent> (title, message, actionText, "CANCEL", std::move (onAction),
                                                           std::move (onCancel), juce::String(), nullptr);
    showDialog (*(this->*slot));
}

// Unlike the questions, a new notice replaces whatever the slot holds, so its text is up to date.
void Editor::showCloseOnlyNotice (DialogSlot slot, const juce::String& title, const juce::String& message)
{
    // CLOSE only closes its own dialog, which a button may do from its click.
    this->*slot = std::make_unique<ChoiceDialogComponent> (title, message, "CLOSE", juce::String(),
                                                           [this, slot] { closeChoiceDialog (this->*slot); }, nullptr,
                                                           juce::String(), nullptr);
    showDialog (*(this->*slot));
}

void Editor::showTextInputDialog (const juce::String& title, const juce::String& message,
                                  const juce::String& initialText, std::function<void (juce::String)> onOk)
{
    // A second request while the dialog is open is dropped, and its onOk is never called.
    if (textInputDialog != nullptr)
    {
        bringDialogToFront (*textInputDialog);
        return;
    }

    const juce::Component::SafePointer<Editor> safeEditor (this);
    auto okWrapper = [safeEditor, onOk = std::move (onOk)] (juce::String text)
    {
        juce::MessageManager::callAsync ([safeEditor, onOk, text]
        {
            if (auto* editor = safeEditor.getComponent())
            {
                // Closed before onOk runs, so that onOk can itself ask for text; otherwise the new
                // request would only raise the old dialog.
                editor->closeTextInputDialog();
                if (onOk)
                    onOk (text);
            }
        });
    };
    auto cancelWrapper = [safeEditor]
    {
        juce::MessageManager::callAsync ([safeEditor]
        {
            if (auto* editor = safeEditor.getComponent())
                editor->closeTextInputDialog();
        });
    };

    textInputDialog = std::make_unique<TextInputDialogComponent> (title, message, initialText, std::move (okWrapper),
                                                                  std::move (cancelWrapper));
    showDialog (*textInputDialog);
    // Only after showDialog, because a component that is not yet showing cannot take the keyboard
    // focus.
    textInputDialog->focusTextField();
    repaint();
}

void Editor::closeTextInputDialog()
{
    textInputDialog.reset();
    repaint();
}

std::function<void()> Editor::postedToEditor (EditorAction action)
{
    return [safeEditor = juce::Component::SafePointer<Editor> (this), action = std::move (action)]
    {
        juce::MessageManager::callAsync ([safeEditor, action]
        {
            if (auto* editor = safeEditor.getComponent())
                action (*editor);
        });
    };
}

void Editor::confirmQuit (std::function<void()> onConfirm, std::function<void()> onCancel)
{
    if (quitDialog != nullptr)
    {
        bringDialogToFront (*quitDialog);
        return;
    }

    if (audioProcessor.isExportRunning())
    {
        confirmQuitDuringExport (std::move (onConfirm), std::move (onCancel));
        return;
    }

    // EXPORT cancels the quit and starts the export as the header button does.
    auto onExport = postedToEditor ([onCancel] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
        editor.exportButtonClicked();
    });
    // onCancel runs for CLOSE too, to settle the pending question before onConfirm quits.
    // onConfirm comes last because it may bring the editor down, and nothing may touch the editor
    // after that.
    auto onClose = postedToEditor ([onCancel, onConfirm] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
        if (onConfirm) onConfirm();
    });
    auto onCancelChoice = postedToEditor ([onCancel] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
    });

    quitDialog = createQuitDialog (std::move (onExport), std::move (onClose), std::move (onCancelChoice));
    showDialog (*quitDialog);
}

// releaseQuitQuestionAtExportEnd gets an empty function when there is no onCancel, because
// exportFinished closes this dialog only if it finds one set.
void Editor::confirmQuitDuringExport (std::function<void()> onConfirm, std::function<void()> onCancel)
{
    // STOP AND QUIT lets the current file finish (no half-written file, the
    // report's counts stay true) and quits once the export has ended.
    auto onStop = postedToEditor ([onCancel, onConfirm] (auto& editor)
    {
        // Cleared first, so that an export ending later does not call onCancel a second time.
        editor.releaseQuitQuestionAtExportEnd = nullptr;
        if (onCancel) onCancel();
        editor.closeQuitDialog();
        // The export may have ended between the click and this posted call. No later end would
        // then trigger the quit, so it happens here.
        if (! editor.audioProcessor.isExportRunning())
        {
            if (onConfirm) onConfirm();
            return;
        }
        // Stored before the cancel, so that exportFinished is sure to find it; it takes the
        // function out and calls it once.
        editor.quitWhenExportEnds = onConfirm;
        editor.audioProcessor.cancelExport();
        editor.tickExportProgress();
    });
    auto onWait = postedToEditor ([onCancel] (auto& editor)
    {
        editor.releaseQuitQuestionAtExportEnd = nullptr;
        if (onCancel) onCancel();
        editor.closeQuitDialog();
    });
    // An export that ends first answers the question as WAIT would.
    releaseQuitQuestionAtExportEnd = onCancel ? onCancel : [] {};

    quitDialog = std::make_unique<ChoiceDialogComponent> (
        rules::exportRunningTitle(), rules::exportRunningQuestion (audioProcessor.hasUnexportedTakes.load()),
        "STOP AND QUIT", "WAIT", std::move (onStop), std::move (onWait), juce::String(), nullptr);
    showDialog (*quitDialog);
}

std::unique_ptr<Editor::ChoiceDialogComponent> Editor::createQuitDialog (std::function<void()> onExport,
                                                                         std::function<void()> onClose,
                                                                         std::function<void()> onCancelChoice)
{
    // The question is worked out once, when the dialog is built.
    return std::make_unique<ChoiceDialogComponent> ("UNEXPORTED SAMPLES", rules::unexportedQuestion (audioProcessor),
                                                    "EXPORT", "CLOSE", std::move (onExport), std::move (onClose),
                                                    "CANCEL", std::move (onCancelChoice));
}

void Editor::closeQuitDialog()
{
    closeChoiceDialog (quitDialog);
}

