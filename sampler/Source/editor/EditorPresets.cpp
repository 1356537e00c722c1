/*
 * Manages the user presets: their file, the preset menu, the dialogs behind it and the mark that
 * shows unsaved changes. The methods that save, rename or delete edit a copy of userPresets and
 * pass it to saveUserPresets, which merges it with the file and replaces the list in memory after
 * a successful write. userPresetsLastSeen holds the list as last read or written and serves as the
 * base of that merge. The changed mark comes from comparing a text snapshot of the current state
 * with the baseline stored by markPresetClean, so that method has to run after the state and the
 * preset name are in place.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "PluginProcessor.h"
#include "UserPresetsMerge.h"
#include <algorithm>

using Editor = TovaruautosamplerAudioProcessorEditor;
using zolvadeck::UserPresetsFile;

namespace
{
const juce::String defaultPresetName ("DEFAULT");

// The label and the menu show a name in far less room than this; a name from
// a hostile file can be megabytes long, and laying all of it out on every
// repaint would stall the editor.
constexpr int maxShownNameLength = 200;

// For display only. Lookups and the menu's tick compare full names, so two names that differ after
// character 200 look alike but stay distinct.
juce::String shownName (const juce::String& name)
{
    return name.length() > maxShownNameLength ? name.substring (0, maxShownNameLength) : name;
}

// The ids start at 1 because a dismissed menu returns 0. User presets take 1000 plus their index,
// so 1003 is index 3, and fixed ids have to stay below 1000.
enum PresetMenuId
{
    loadDefaultId = 1,
    savePresetId = 2,
    saveAsId = 3,
    renameId = 4,
    deleteId = 5,
    firstUserPresetId = 1000
};
} // namespace

//==============================================================================
// The file

juce::File Editor::getUserPresetsFile()
{
    return UserPresetsFile::getDefaultFile();
}

void Editor::loadUserPresets()
{
    // Both lists start out equal, so a later merge sees as this editor's changes just what was
    // altered after this point.
    userPresets = UserPresetsFile::read (getUserPresetsFile());
    userPresetsLastSeen = UserPresetsFile::copyOf (userPresets);
}

bool Editor::saveUserPresets (std::vector<UserPreset> mine, const juce::String& flowTitle)
{
    // Another running copy may have saved since: its presets stay. A file that
    // cannot be read as presets says nothing about them.
    auto verdict = UserPresetsFile::Verdict::missing;
    auto onDisk = UserPresetsFile::read (getUserPresetsFile(), &verdict);
    // With the last seen list in place of the file, disk and base are equal and the merge finds no
    // foreign change, instead of taking an unreadable file for a list of deleted presets. A
    // missing file goes this way too.
    if (verdict != UserPresetsFile::Verdict::sound)
        onDisk = UserPresetsFile::copyOf (userPresetsLastSeen);
    auto changed = zolvadeck::presetsmerge::merge (onDisk, userPresetsLastSeen, mine);

    const auto written = UserPresetsFile::write (getUserPresetsFile(), changed);
    // On failure neither list has been touched. Callers return on false before they change the
    // preset name or the mark, so the editor still shows the state before the attempt.
    if (written.failed())
    {
        showCloseOnlyNotice (&Editor::presetWriteFailedDialog, flowTitle,
                             "Some files could not be written.\n" + written.getErrorMessage());
        return false;
    }

    // Copied before the move empties changed. The merged list can contain presets from another
    // running copy, so an index taken before the save may no longer fit; look presets up by name
    // afterwards.
    userPresetsLastSeen = UserPresetsFile::copyOf (changed);
    userPresets = std::move (changed);
    return true;
}

//==============================================================================
// Label and changed mark

juce::String Editor::createPresetSnapshot() const
{
    // State and audio setup are wrapped in one element, so a single text comparison notices a
    // change in either.
    juce::XmlElement snapshot ("ZOLVA_PRESET_SNAPSHOT");
    // addChildElement takes ownership, so release() hands the element over and the snapshot
    // deletes it.
    snapshot.addChildElement (audioProcessor.createStateXml().release());
    snapshot.addChildElement (createAudioSetupXml().release());
    return snapshot.toString (juce::XmlElement::TextFormat().singleLine());
}

// An empty name is shown as DEFAULT, and unsaved changes add a star: a changed preset "Kit" reads
// "Kit *".
void Editor::updatePresetButtonText()
{
    auto label = currentPresetName.isEmpty() ? defaultPresetName : shownName (currentPresetName);
    if (presetDirty)
        label << " *";
    presetButton.setButtonText (label);
}

void Editor::markPresetClean()
{
    // Call this after the name, the processor state and the audio setup are final. Whatever
    // changes later counts as an edit and brings the mark back.
    presetBaselineSnapshot = createPresetSnapshot();
    presetDirty = false;
    updatePresetButtonText();
}

void Editor::tickPresetDirtyCheck()
{
    if (! presetButton.isVisible())
        return;
    // Building the snapshot serialises the whole state, so it is done on every 30th call with the
    // button visible. While the button is hidden the counter stands still.
    if (++presetCheckCounter < 30)
        return;
    presetCheckCounter = 0;

    // Comparing with the baseline, rather than recording edits, lets the mark disappear when a
    // value is set back by hand.
    const auto changed = createPresetSnapshot() != presetBaselineSnapshot;
    if (changed != presetDirty)
    {
        presetDirty = changed;
        updatePresetButtonText();
    }
}

// Matches the exact spelling, unlike the case-blind checks in savePresetAs and renamePreset, and
// returns -1 when no preset has the name.
int Editor::findPresetNamed (const juce::String& name) const
{
    for (size_t i = 0; i < userPresets.size(); ++i)
        if (userPresets[i].name == name)
            return (int) i;
    return -1;
}

//==============================================================================
// Menu

juce::PopupMenu Editor::createPresetMenu()
{
    // On DEFAULT there is no user preset to act on, so Save, Rename and Delete are greyed out
    // while Save As stays available.
    const bool onDefault = UserPresetsFile::isDefaultName (currentPresetName);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&headerLookAndFeel);
    menu.addItem (loadDefaultId, defaultPresetName, true, onDefault && ! presetDirty);

    if (! userPresets.empty())
    {
        menu.addSeparator();
        // The tick needs an unchanged state as well as the name, so it vanishes once the preset is
        // edited.
        for (size_t i = 0; i < userPresets.size(); ++i)
            menu.addItem (firstUserPresetId + (int) i, shownName (userPresets[i].name), true,
                          userPresets[i].name == currentPresetName && ! presetDirty);
    }

    menu.addSeparator();
    menu.addItem (savePresetId, "Save Preset", ! onDefault);
    menu.addItem (saveAsId, "Save As...");
    menu.addItem (renameId, "Rename...", ! onDefault);
    menu.addItem (deleteId, "Delete...", ! onDefault);
    return menu;
}

void Editor::showPresetMenu()
{
    // The menu's sizes are scaled by hand: at a factor of 1.5 an item is 33 pixels high and the
    // menu at least 225 wide.
    const auto s = getUiScaleFactor();
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetButton)
                             .withStandardItemHeight (juce::roundToInt (22.0f * s))
                             .withMinimumWidth (juce::roundToInt (150.0f * s));

    // The menu returns at once and reports later, when the editor may already be closed. The
    // SafePointer is null by then and the result is dropped.
    createPresetMenu().showMenuAsync (options, [safeEditor = juce::Component::SafePointer<Editor> (this)] (int result)
    {
        if (auto* editor = safeEditor.getComponent())
            editor->presetMenuItemChosen (result);
    });
}

void Editor::presetMenuItemChosen (int result)
{
    switch (result)
    {
        // Loading replaces the current state, so both kinds of load ask first. The other entries
        // leave the recorded takes alone and run directly.
        case loadDefaultId: confirmDiscardUnexported ([] (Editor& e) { e.loadDefaultPreset(); }); return;
        case savePresetId:  savePreset(); return;
        case saveAsId:      showSavePresetAsDialog(); return;
        case renameId:      showRenamePresetDialog(); return;
        case deleteId:      confirmDeletePreset(); return;
        default: break;
    }

    // A result of 0 from a dismissed menu falls through the switch and ends here without action.
    if (result >= firstUserPresetId)
        confirmDiscardUnexported ([index = result - firstUserPresetId] (Editor& e) { e.loadUserPreset (index); });
}

//==============================================================================
// Loading

void Editor::confirmDiscardUnexported (EditorAction action)
{
    confirmDiscardingUnexported (&Editor::presetConfirmDialog, "LOAD PRESET",
                                 "Loading a preset will clear unexported recorded samples.", "LOAD", std::move (action));
}

void Editor::loadDefaultPreset()
{
    // The reset and the routing come before the controls are synced, and the baseline is taken
    // after that, so DEFAULT starts without a changed mark.
    audioProcessor.resetToDefaults();
    applyRouteInputChannels();
    currentPresetName = defaultPresetName;
    syncControlsFromProcessor();
    markPresetClean();
    refreshControls();
    repaint();
}

void Editor::loadUserPreset (int index)
{
    // The index was taken when the menu opened and the list may have changed since, so it is
    // checked again. A preset without a state is ignored before any take is cleared.
    if (index < 0 || index >= (int) userPresets.size() || userPresets[(size_t) index].state == nullptr)
        return;

    // This refers into userPresets, so nothing called before the name is copied below may replace
    // that list.
    const auto& preset = userPresets[(size_t) index];
    juce::StringArray messages;

    audioProcessor.clearAllTakes();
    applyPresetAudioSetup (preset.audioSetup.get(), messages);
    audioProcessor.restoreStateFromXml (*preset.state);
    // Routes are checked after the audio setup and the state have both been applied. The baseline
    // is taken later still, so a route cleared here does not mark the preset as changed.
    clearUnavailableRoutes (messages);
    applyRouteInputChannels();

    currentPresetName = preset.name;
    syncControlsFromProcessor();
    markPresetClean();
    refreshControls();
    repaint();

    if (! messages.isEmpty())
        showPresetFallbackDialog (messages);
}

//==============================================================================
// Saving, renaming, deleting

void Editor::savePreset()
{
    // DEFAULT cannot be overwritten, and a current name that is no longer in the list has no entry
    // to update. Both cases turn into Save As.
    const auto index = UserPresetsFile::isDefaultName (currentPresetName) ? -1 : findPresetNamed (currentPresetName);
    if (index < 0)
    {
        showSavePresetAsDialog();
        return;
    }

    auto changed = UserPresetsFile::copyOf (userPresets);
    changed[(size_t) index].state = audioProcessor.createStateXml();
    changed[(size_t) index].audioSetup = createAudioSetupXml();
    if (! saveUserPresets (std::move (changed), "SAVE PRESET"))
        return;

    markPresetClean();
    repaint();
}

void Editor::showSavePresetAsDialog()
{
    const auto initialText = UserPresetsFile::isDefaultName (currentPresetName) ? juce::String() : currentPresetName;
    showTextInputDialog ("SAVE PRESET", "Save current parameters, routing, and audio setup.", initialText,
                         [safeEditor = juce::Component::SafePointer<Editor> (this)] (juce::String text)
                         {
                             if (auto* editor = safeEditor.getComponent())
                                 editor->savePresetAs (text);
                         });
}

void Editor::savePresetAs (const juce::String& text)
{
    // Surrounding spaces are dropped, and an empty or default name ends the call without a
    // message.
    const auto name = text.trim();
    if (name.isEmpty() || UserPresetsFile::isDefaultName (name))
        return;

    auto changed = UserPresetsFile::copyOf (userPresets);
    // Names that differ only in letter case count as the same preset: saving "kit" when "Kit"
    // exists overwrites that entry and takes over the new spelling.
    const auto same = std::find_if (changed.begin(), changed.end(),
                                    [&name] (const UserPreset& p) { return p.name.equalsIgnoreCase (name); });
    if (same != changed.end())
    {
        same->name = name;
        same->state = audioProcessor.createStateXml();
        same->audioSetup = createAudioSetupXml();
    }
    else
    {
        changed.push_back ({ name, audioProcessor.createStateXml(), createAudioSetupXml() });
    }

    if (! saveUserPresets (std::move (changed), "SAVE PRESET"))
        return;

    // Set after the write has succeeded, because markPresetClean builds the label from it and a
    // failed save must keep the old name.
    currentPresetName = name;
    markPresetClean();
    repaint();
}

void Editor::showRenamePresetDialog()
{
    if (UserPresetsFile::isDefaultName (currentPresetName))
        return;

    showTextInputDialog ("RENAME PRESET", "Rename the selected user preset.", currentPresetName,
                         [safeEditor = juce::Component::SafePointer<Editor> (this)] (juce::String text)
                         {
                             if (auto* editor = safeEditor.getComponent())
                                 editor->renamePreset (text);
                         });
}

void Editor::renamePreset (const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty() || UserPresetsFile::isDefaultName (name))
        return;

    // The current preset may change only the letter case of its own name.
    for (const auto& preset : userPresets)
        if (preset.name.equalsIgnoreCase (name) && preset.name != currentPresetName)
            return;

    // The entry is found by its old name, so currentPresetName must not change before the save is
    // done.
    const auto index = findPresetNamed (currentPresetName);
    if (index < 0)
        return;

    auto changed = UserPresetsFile::copyOf (userPresets);
    changed[(size_t) index].name = name;
    if (! saveUserPresets (std::move (changed), "RENAME PRESET"))
        return;

    currentPresetName = name;
    // Just the label is refreshed, not the baseline: a rename stores the new name but not the
    // current settings, so unsaved edits keep their star.
    updatePresetButtonText();
    repaint();
}

void Editor::confirmDeletePreset()
{
    // An open confirmation blocks a second one, which would otherwise replace the dialog held in
    // the same member.
    if (UserPresetsFile::isDefaultName (currentPresetName) || presetConfirmDialog != nullptr)
        return;

    // deletePreset destroys the dialog whose button starts it, so the action is wrapped by
    // postedToEditor rather than called directly from the button.
    auto onDelete = postedToEditor ([] (Editor& e) { e.deletePreset(); });
    auto onCancel = postedToEditor ([] (Editor& e) { e.closeChoiceDialog (e.presetConfirmDialog); });

    presetConfirmDialog = std::make_unique<ChoiceDialogComponent> ("DELETE PRESET", "Delete this user preset from disk.",
                                                                   "DELETE", "CANCEL", std::move (onDelete),
                                                                   std::move (onCancel), juce::String(), nullptr);
    showDialog (*presetConfirmDialog);
}

void Editor::deletePreset()
{
    const auto name = currentPresetName;
    auto changed = UserPresetsFile::copyOf (userPresets);
    changed.erase (std::remove_if (changed.begin(), changed.end(),
                                   [&name] (const UserPreset& p) { return p.name == name; }),
                   changed.end());
    // Closed before the write, so the confirmation is gone whether or not the save succeeds.
    presetConfirmDialog.reset();
    if (! saveUserPresets (std::move (changed), "DELETE PRESET"))
        return;

    // No saved state matches now: the label keeps its mark until one does.
    currentPresetName = defaultPresetName;
    // A snapshot always contains at least its outer element, so it never equals an empty baseline,
    // and tickPresetDirtyCheck leaves the mark on until markPresetClean stores a new one.
    presetBaselineSnapshot.clear();
    presetDirty = true;
    updatePresetButtonText();
    repaint();
}

