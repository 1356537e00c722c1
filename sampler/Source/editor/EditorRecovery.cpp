#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "TakeJournal.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace recovery = zolvadeck::recovery;

namespace
{
juce::String recoveryQuestion (const recovery::RecoveryOffer& offer)
{
    const auto when = juce::Time (offer.savedAtMs).toString (true, true, false, true);
    // Two lines: on one, the panel would shrink the whole text to fit its width.
    auto text = juce::String (offer.wholeTakes) + (offer.wholeTakes == 1 ? " take" : " takes") + " from " + when
                + "\nwere not exported before Zolvadeck ended.";
    if (! offer.damagedTakes.isEmpty())
        text << "\nDamaged, cannot be recovered: " << recovery::describeTakes (offer.damagedTakes) << ".";
    return text;
}
} // namespace

void Editor::tickRecovery()
{
    auto* journal = audioProcessor.getRecoveryJournal();
    if (journal == nullptr)
        return;

    // One notice at a time; the next waits until it is closed.
    if (recoveryNoticeDialog == nullptr)
        if (auto notice = journal->takeNotice())
            showCloseOnlyNotice (&Editor::recoveryNoticeDialog, "CRASH RECOVERY", *notice);

    if (auto offer = journal->takeOffer())
    {
        recoveryQuestionText = recoveryQuestion (*offer);
        recoveryOfferedDamage = offer->damagedTakes.size();
        showRecoveryQuestion();
    }

    if (auto session = journal->takeRecovered())
        restoreRecoveredSession (std::move (*session));

    keepRecoveryQuestionFocused();
}

// Return answers the question only while it holds the keyboard focus, which
// it could not take while the window had none (the window system gives the
// window its focus later).
void Editor::keepRecoveryQuestionFocused()
{
    if (recoveryDialog == nullptr || ! recoveryDialog->isShowing() || recoveryDialog->hasKeyboardFocus (true))
        return;
    if (auto* peer = getPeer(); peer != nullptr && peer->isFocused())
        recoveryDialog->grabKeyboardFocus();
}

void Editor::showRecoveryQuestion()
{
    recoveryDialog = std::make_unique<ChoiceDialogComponent> (
        "RECOVER TAKES", recoveryQuestionText, "RECOVER", "DISCARD",
        postedToEditor ([] (Editor& editor)
        {
            editor.closeChoiceDialog (editor.recoveryDialog);
            if (auto* journal = editor.audioProcessor.getRecoveryJournal())
                journal->recover();
        }),
        postedToEditor ([] (Editor& editor) { editor.discardRecoverableTakes(); }), juce::String(), nullptr);
    recoveryDialog->setReturnPressesFirstButton();
    showDialog (*recoveryDialog);
}

void Editor::discardRecoverableTakes()
{
    closeChoiceDialog (recoveryDialog);
    auto* journal = audioProcessor.getRecoveryJournal();
    if (journal == nullptr)
        return;

    if (recovery::TakeJournal::systemHasTrash())
    {
        journal->discard();
        return;
    }

    // Without a trash the takes would be gone for good: ask once more.
    recoveryDialog = std::make_unique<ChoiceDialogComponent> (
        "DISCARD TAKES", "There is no trash to move them to: the takes will be deleted for good.", "DELETE", "CANCEL",
        postedToEditor ([] (Editor& editor)
        {
            editor.closeChoiceDialog (editor.recoveryDialog);
            if (auto* j = editor.audioProcessor.getRecoveryJournal())
                j->discard();
        }),
        postedToEditor ([] (Editor& editor) { editor.showRecoveryQuestion(); }), juce::String(), nullptr);
    showDialog (*recoveryDialog);
}

void Editor::restoreRecoveredSession (recovery::RecoveredSession session)
{
    // The slots, routes, gains and grid as they were, then the takes.
    if (session.state != nullptr)
    {
        juce::StringArray messages;
        audioProcessor.restoreStateFromXml (*session.state);
        clearUnavailableRoutes (messages);
        applyRouteInputChannels();
        syncControlsFromProcessor();
    }

    audioProcessor.restoreRecoveredTakes (std::move (session.takes));
    if (auto* journal = audioProcessor.getRecoveryJournal())
        journal->recoveredTakesRestored();

    // The question named the damage found at start; reading may have found more.
    if (session.damagedTakes.size() > recoveryOfferedDamage)
        showCloseOnlyNotice (&Editor::recoveryNoticeDialog, "RECOVER TAKES",
                             "Damaged, not recovered: " + recovery::describeTakes (session.damagedTakes) + ".");
    refreshControls();
    repaint();
}

void Editor::noteExportComplete()
{
    if (auto* journal = audioProcessor.getRecoveryJournal())
        journal->wake();
}
