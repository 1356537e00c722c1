/*
 * Sorts a quit request by what stands in its way: an open question, a modal component, or takes
 * and exports the editor must ask about.
 */
#include "QuitGuard.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

QuitGuard::QuitGuard (Actions actionsToUse) : actions (std::move (actionsToUse)) {}

void QuitGuard::handleQuitRequest()
{
    if (quitConfirmationPending)
        return;

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        if (actions.retryLater)
            actions.retryLater();
        return;
    }

    if (! quitConfirmed && askEditorToConfirm())
        return;

    if (actions.quit)
        actions.quit();
}

bool QuitGuard::askEditorToConfirm()
{
    // With no processor, nothing at risk or no open editor there is nobody or nothing to ask, and
    // false lets the quit go ahead.
    auto* processor = actions.findProcessor ? actions.findProcessor() : nullptr;
    // A running export asks too: quitting would cut it short.
    if (processor == nullptr || ! (processor->hasUnexportedTakes.load() || processor->isExportRunning()))
        return false;

    auto* editor = dynamic_cast<TovaruautosamplerAudioProcessorEditor*> (processor->getActiveEditor());
    if (editor == nullptr)
        return false;

    quitConfirmationPending = true;
    editor->confirmQuit ([this] { onQuitConfirmed(); }, [this] { onQuitCancelled(); });
    return true;
}

void QuitGuard::onQuitConfirmed()
{
    quitConfirmed = true;
    handleQuitRequest();
}

void QuitGuard::onQuitCancelled()
{
    // Without this reset, later quit requests would be ignored after a cancel.
    quitConfirmationPending = false;
}
