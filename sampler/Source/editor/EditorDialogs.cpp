#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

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
        quitDialog->toFront (true);
        return;
    }

    // EXPORT keeps the program open; until the export flow exists it only
    // cancels the quit.
    auto onExport = postedToEditor ([onCancel] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
    });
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
    addAndMakeVisible (*quitDialog);
    quitDialog->setBounds (getLocalBounds());
    quitDialog->toFront (true);
    repaint();
}

std::unique_ptr<Editor::ChoiceDialogComponent> Editor::createQuitDialog (std::function<void()> onExport,
                                                                         std::function<void()> onClose,
                                                                         std::function<void()> onCancelChoice)
{
    return std::make_unique<ChoiceDialogComponent> ("UNEXPORTED SAMPLES", "Recorded samples have not been exported.",
                                                    "EXPORT", "CLOSE", std::move (onExport), std::move (onClose),
                                                    "CANCEL", std::move (onCancelChoice));
}

void Editor::closeQuitDialog()
{
    quitDialog.reset();
    repaint();
}

// The CLEAR dialog and its flow plug in here.
void Editor::showClearDialog() {}

// The export question, chooser and report plug in here.
void Editor::exportButtonClicked() {}

// The audio settings panel plugs in here.
void Editor::openSettings() {}
