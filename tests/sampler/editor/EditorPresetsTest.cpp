// The standalone editor's user presets as the user meets them: the label and
// its changed mark, the menu, the load, save, rename and delete flows, the
// question before unexported takes are lost, the fall-back notice, and the
// file written and read back by the next editor.
#include "PresetRig.h"
#ifndef _WIN32
 #include <csignal>
 #include <sys/resource.h>
#endif

namespace
{
// One menu entry reduced to what the tests compare: its id, text, and enabled and ticked states.
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled, ticked;
    bool operator== (const MenuRow& o) const
    {
        return id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked;
    }
};

// Lets GoogleTest print rows in a readable form when a comparison does not hold. It stands in the
// same namespace as MenuRow so that the lookup by argument type finds it.
std::ostream& operator<< (std::ostream& out, const MenuRow& r)
{
    return out << "{" << r.id << " " << r.text << (r.enabled ? "" : " disabled") << (r.ticked ? " ticked" : "") << "}";
}

// Separators read as id 0.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Whatever a separator item carries is replaced by fixed values, so that it compares equal
        // to the constant below.
        rows.push_back (item.isSeparator ? MenuRow { 0, {}, true, false }
                                         : MenuRow { item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return rows;
}

// Must hold the same values that rowsOf gives a separator, or no expected menu would match.
const MenuRow separator { 0, {}, true, false };

class Presets : public PresetRig
{
protected:
    // Built afresh on each call, so a menu kept from before an action can be compared with one
    // made after it.
    std::vector<MenuRow> menu() { return rowsOf (Access::presetMenu (editor())); }

    // Acts as if the popup had closed with this result, without showing it. 1 is DEFAULT, 2 to 5
    // are the save, save as, rename and delete commands, and user presets count up from 1000 in
    // list order. Since the popup is skipped, even a disabled command can be sent.
    void choose (int result)
    {
        Access::choosePresetMenuItem (editor(), result);
        runPendingMessages();
    }

    // A few ticks past the every-30th-tick check.
    void tickPastDirtyCheck() { ticks (32); }

    // Goes straight to the save with a given name, past the panel that asks for it.
    void saveAs (const juce::String& name) { Access::savePresetAs (editor(), name); }

    juce::String fileBytes() { return presetsFile().loadFileAsString(); }
};

#ifndef _WIN32
// While it lives, no file of this process can grow, as on a full disk: a
// write fails with "File too large" instead of ending the process. Only POSIX
// systems limit the size of a process's files.
class NoRoomForFiles
{
public:
    NoRoomForFiles()
    {
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        getrlimit (RLIMIT_FSIZE, &original);
        auto none = original;
        none.rlim_cur = 0;
        setrlimit (RLIMIT_FSIZE, &none);
    }

    ~NoRoomForFiles()
    {
        // The limit goes back first and the signal handler second. The other way round, a write in
        // between could still meet the zero limit with the signal's default action in force, which
        // ends the process.
        setrlimit (RLIMIT_FSIZE, &original);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    // This initialiser runs before the constructor's body, so the signal is already ignored when
    // the limit drops to zero. A write past the limit then returns an error. The handler that was
    // in place is kept for the destructor.
    void (*previousHandler) (int) = std::signal (SIGXFSZ, SIG_IGN);
    rlimit original {};
};
#endif
} // namespace

TEST_F (Presets, StartsOnDefaultWithTheSaveCommandsOfferedOnlyAsSaveAs)
{
    EXPECT_EQ (label(), "DEFAULT");
    EXPECT_TRUE (Access::presetButton (editor()).isVisible());
    // Without user presets there is a single separator. Save As is the only one of the four
    // commands that is enabled, since the others need a user preset to act on.
    EXPECT_EQ (menu(), (std::vector<MenuRow> { { 1, "DEFAULT", true, true }, separator, { 2, "Save Preset", false, false },
                                               { 3, "Save As...", true, false }, { 4, "Rename...", false, false },
                                               { 5, "Delete...", false, false } }));
    // Opening the editor only looks for the file and must not create it.
    EXPECT_FALSE (presetsFile().exists());
}

TEST_F (Presets, SaveAsWritesThePresetAndTheNextEditorOffersItAndLoadsIt)
{
    processor().setGridSize (6, 3);
    processor().setSlotName (1, "Snare");
    processor().setSlotInput (1, 1, false);
    // The blanks around the name are there to be trimmed.
    saveAs ("  Toms ");

    EXPECT_EQ (Access::currentPresetName (editor()), "Toms");
    EXPECT_EQ (label(), "Toms");
    const auto text = presetsFile().loadFileAsString();
    // The start of the file is compared exactly, including its CRLF line ends and the order of the
    // attributes, so a change of format is noticed here.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZOLVA_USER_PRESETS>\r\n"
                                  "  <PRESET name=\"Toms\">\r\n    <TOVARU_AUTOSAMPLER_STATE columns=\"6\" rows=\"3\""))
        << text;
    // The audio setup is written as an empty element, not left out.
    EXPECT_TRUE (text.contains ("<AUDIO_SETUP/>")) << text;

    // The next run starts on DEFAULT and lists the preset.
    processor().resetToDefaults();
    // The processor was put back to its defaults first, so the 6 by 3 grid and the name Snare seen
    // further down can come only from the file.
    reopenEditor();
    EXPECT_EQ (presetNames(), std::vector<juce::String> { "Toms" });
    EXPECT_EQ (label(), "DEFAULT");
    // Row 0 is DEFAULT and row 1 a separator, so the first user preset is row 2. With one preset,
    // another separator follows at row 3 and Save Preset comes at row 4.
    EXPECT_EQ (menu()[2], (MenuRow { 1000, "Toms", true, false }));

    choose (1000);
    EXPECT_EQ (processor().columns.load(), 6);
    EXPECT_EQ (processor().rows.load(), 3);
    EXPECT_EQ (processor().getSlotInfo (1).name, "Snare");
    EXPECT_EQ (label(), "Toms");
    EXPECT_EQ (menu()[0], (MenuRow { 1, "DEFAULT", true, false }));
    EXPECT_EQ (menu()[2], (MenuRow { 1000, "Toms", true, true }));
    // Save Preset is enabled now because a user preset is current.
    EXPECT_EQ (menu()[4], (MenuRow { 2, "Save Preset", true, false }));

    // Loading never writes the file.
    const auto written = presetsFile().getLastModificationTime();
    // DEFAULT brings back the 12 columns. The file's time is compared across this load to show
    // that it was not touched.
    choose (1);
    EXPECT_EQ (processor().columns.load(), 12);
    EXPECT_EQ (label(), "DEFAULT");
    EXPECT_EQ (presetsFile().getLastModificationTime(), written);
}

TEST_F (Presets, AChangedSettingMarksTheLabelWithinHalfASecondAndUndoingItClearsTheMark)
{
    // (The output mute is saved in the audio setup, which needs the program's device.)
    struct Change { const char* what; std::function<void (Processor&)> apply, undo; };
    // Each change is paired with an undo that sets the default value again, such as 70 ms for the
    // retrigger time. The mark must therefore come from comparing states: a flag set by each
    // change would stay on after the undo.
    const std::vector<Change> changes {
        { "UI scale", [] (Processor& p) { p.uiScalePreset = 1; }, [] (Processor& p) { p.uiScalePreset = 0; } },
        { "slot name", [] (Processor& p) { p.setSlotName (2, "Hats"); },
          [] (Processor& p) { p.setSlotName (2, Processor::getDefaultSlotName (2)); } },
        { "learned floor", [] (Processor& p) { p.noiseFloorDb[0] = -61.0f; p.noiseFloorLearned[0] = true; },
          [] (Processor& p) { p.noiseFloorDb[0] = -80.0f; p.noiseFloorLearned[0] = false; } },
        { "retrigger", [] (Processor& p) { p.setRetriggerMs (120); }, [] (Processor& p) { p.setRetriggerMs (70); } },
    };

    // The check runs on every 30th tick.
    changes[1].apply (processor());
    // These are the first ticks of a fresh editor, so the count is exact: 29 ticks leave the label
    // alone and the next one runs the check. The undo is then seen 30 ticks later, on the
    // following check.
    ticks (29);
    EXPECT_EQ (label(), "DEFAULT");
    ticks (1);
    EXPECT_EQ (label(), "DEFAULT *");
    changes[1].undo (processor());
    ticks (30);
    EXPECT_EQ (label(), "DEFAULT");

    for (const auto& change : changes)
    {
        change.apply (processor());
        tickPastDirtyCheck();
        EXPECT_EQ (label(), "DEFAULT *") << change.what;
        // A changed preset also loses its tick in the menu, though it is still the current one.
        EXPECT_EQ (menu()[0], (MenuRow { 1, "DEFAULT", true, false })) << change.what;

        change.undo (processor());
        tickPastDirtyCheck();
        EXPECT_EQ (label(), "DEFAULT") << change.what;
    }

    // Takes are not part of a preset.
    recordTakes ({ 0.5f });
    tickPastDirtyCheck();
    // The learned floor is part of a preset, so it is set back to its default by hand. After that,
    // only the takes could still mark the label, and they must not.
    processor().noiseFloorDb[0] = -80.0f;
    processor().noiseFloorLearned[0] = false;
    tickPastDirtyCheck();
    EXPECT_EQ (label(), "DEFAULT");
}

TEST_F (Presets, SaveAsAndRenameFollowTheNameRules)
{
    saveAs ("Kick");
    // Kick was saved with the default 12 columns and Snare gets 3. When KICK later replaces Kick,
    // the grid is still 3 by 3, so finding 3 columns in the first preset proves that its state was
    // replaced along with its name.
    processor().setGridSize (3, 3);
    saveAs ("Snare");

    struct Step { const char* action; juce::String text; std::vector<juce::String> names; juce::String current; };
    // The steps build on each other: each row gives the whole list and the current name after its
    // action. A refused name leaves both as the row before had them. Names are compared without
    // regard to letter case, so "default" is reserved like DEFAULT, and kick counts as taken by
    // KICK.
    const std::vector<Step> steps {
        { "save as", "", { "Kick", "Snare" }, "Snare" },
        { "save as", "   ", { "Kick", "Snare" }, "Snare" },
        { "save as", "default", { "Kick", "Snare" }, "Snare" },
        { "save as", " DeFault ", { "Kick", "Snare" }, "Snare" },
        { "save as", "KICK", { "KICK", "Snare" }, "KICK" },   // replaces in place, in the new letter case
        { "save as", "Toms", { "KICK", "Snare", "Toms" }, "Toms" },
        { "rename", "snare", { "KICK", "Snare", "Toms" }, "Toms" },   // another preset's name
        { "rename", "kick", { "KICK", "Snare", "Toms" }, "Toms" },
        { "rename", " ", { "KICK", "Snare", "Toms" }, "Toms" },
        { "rename", "DEFAULT", { "KICK", "Snare", "Toms" }, "Toms" },
        { "rename", "TOMS", { "KICK", "Snare", "TOMS" }, "TOMS" },   // its own name in other letter case
        { "rename", " Floor tom ", { "KICK", "Snare", "Floor tom" }, "Floor tom" },
    };

    for (const auto& step : steps)
    {
        if (juce::String (step.action) == "rename")
            Access::renamePreset (editor(), step.text);
        else
            saveAs (step.text);

        EXPECT_EQ (presetNames(), step.names) << step.action << " '" << step.text << "'";
        EXPECT_EQ (Access::currentPresetName (editor()), step.current) << step.action << " '" << step.text << "'";
    }

    // The replaced preset holds the state it was saved with last.
    EXPECT_EQ (Access::userPresets (editor())[0].state->getIntAttribute ("columns"), 3);

    // The file holds what the list holds.
    reopenEditor();
    EXPECT_EQ (presetNames(), (std::vector<juce::String> { "KICK", "Snare", "Floor tom" }));
}

TEST_F (Presets, SaveAsAndRenameAskForTheNameInTheTextPanel)
{
    // Save Preset on DEFAULT asks for a name, with an empty field.
    choose (2);
    // The panel is looked up anew after each step. It is gone once answered, so an earlier pointer
    // must not be used again.
    auto* dialog = Access::textInputDialog (editor());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "SAVE PRESET");
    EXPECT_EQ (dialog->getMessage(), "Save current parameters, routing, and audio setup.");
    EXPECT_EQ (dialog->getTextField().getText(), "");
    dialog->getTextField().setText ("Room A", juce::dontSendNotification);
    // OK takes the same path as saveAs: the name enters the list and becomes current.
    press (dialog, "OK");
    EXPECT_EQ (Access::textInputDialog (editor()), nullptr);
    EXPECT_EQ (presetNames(), std::vector<juce::String> { "Room A" });
    EXPECT_EQ (label(), "Room A");

    // Save As offers the current name; Return answers like OK.
    choose (3);
    dialog = Access::textInputDialog (editor());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextField().getText(), "Room A");
    dialog->getTextField().setText ("Room B", juce::dontSendNotification);
    // The key goes to the text field itself, which has the focus while the user types. The answer
    // may close the panel, so the messages are run before anything is checked.
    dialog->getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages();
    EXPECT_EQ (presetNames(), (std::vector<juce::String> { "Room A", "Room B" }));

    // Rename offers the current name; CANCEL changes nothing.
    choose (4);
    dialog = Access::textInputDialog (editor());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "RENAME PRESET");
    EXPECT_EQ (dialog->getMessage(), "Rename the selected user preset.");
    EXPECT_EQ (dialog->getTextField().getText(), "Room B");
    dialog->getTextField().setText ("Hall", juce::dontSendNotification);
    press (dialog, "CANCEL");
    // Hall was typed before CANCEL, so an unchanged list shows that the text was dropped with the
    // panel.
    EXPECT_EQ (presetNames(), (std::vector<juce::String> { "Room A", "Room B" }));

    choose (4);
    Access::textInputDialog (editor())->getTextField().setText ("Hall", juce::dontSendNotification);
    press (Access::textInputDialog (editor()), "OK");
    EXPECT_EQ (presetNames(), (std::vector<juce::String> { "Room A", "Hall" }));
    EXPECT_EQ (label(), "Hall");

    // On DEFAULT there is nothing to rename.
    choose (1);
    // Both ways in are tried: the rename itself, and the menu command, which is disabled in the
    // menu but is sent here all the same. Neither may open the panel.
    Access::renamePreset (editor(), "x");
    choose (4);
    EXPECT_EQ (Access::textInputDialog (editor()), nullptr);
}

TEST_F (Presets, RenameKeepsTheChangedMarkAndSaveClearsIt)
{
    saveAs ("Kick");
    // Changed after the save, so the processor and the stored preset differ until the preset is
    // saved again.
    processor().setGridSize (4, 2);
    tickPastDirtyCheck();
    EXPECT_EQ (label(), "Kick *");

    Access::renamePreset (editor(), "Kick 2");
    // A rename changes the name only. The grid is still not saved, so the mark must move along to
    // the new name.
    EXPECT_EQ (label(), "Kick 2 *");
    EXPECT_TRUE (Access::presetDirty (editor()));

    // On a user preset this saves under the current name without asking, unlike on DEFAULT, where
    // it opens the name panel.
    choose (2);   // Save Preset
    EXPECT_EQ (label(), "Kick 2");
    reopenEditor();
    // Read by a new editor, so the 4 columns come from the file and not from the old editor's
    // list.
    EXPECT_EQ (Access::userPresets (editor())[0].state->getIntAttribute ("columns"), 4);
}

TEST_F (Presets, DeleteAsksFirstAndRemovesEveryPresetOfTheCurrentName)
{
    presetsFile().getParentDirectory().createDirectory();
    // The file is written by hand because Save As replaces a preset of the same name and so could
    // never make two called Kit. Their column counts, 2 and 5, tell them apart.
    presetsFile().replaceWithText ("<ZOLVA_USER_PRESETS>"
                                   "<PRESET name=\"Kit\"><TOVARU_AUTOSAMPLER_STATE columns=\"2\"/></PRESET>"
                                   "<PRESET name=\"Other\"><TOVARU_AUTOSAMPLER_STATE/></PRESET>"
                                   "<PRESET name=\"Kit\"><TOVARU_AUTOSAMPLER_STATE columns=\"5\"/></PRESET>"
                                   "</ZOLVA_USER_PRESETS>");
    reopenEditor();
    // Id 1000 is the first Kit, with 2 columns. The second one would be 1002.
    choose (1000);
    ASSERT_EQ (label(), "Kit");

    choose (5);
    auto* dialog = Access::presetConfirmDialog (editor());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitle(), "DELETE PRESET");
    EXPECT_EQ (dialog->getMessage(), "Delete this user preset from disk.");
    EXPECT_EQ (buttonTexts (dialog), (std::vector<juce::String> { "CANCEL", "DELETE" }));
    // The question covers the whole editor, so nothing behind it can be clicked.
    EXPECT_EQ (dialog->getBounds(), editor().getLocalBounds());

    press (dialog, "CANCEL");
    EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr);
    EXPECT_EQ (presetNames().size(), 3u);

    choose (5);
    press (Access::presetConfirmDialog (editor()), "DELETE");
    EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr);
    // Both presets named Kit are gone, though only the first was loaded: deletion goes by name and
    // not by position.
    EXPECT_EQ (presetNames(), std::vector<juce::String> { "Other" });
    // With its preset gone, the editor falls back to DEFAULT but keeps the settings of Kit. The
    // star says that they are not those of DEFAULT.
    EXPECT_EQ (label(), "DEFAULT *");
    EXPECT_EQ (processor().columns.load(), 2);   // the settings stay as they were
    // Ids follow the position in the list, so Other moves from 1001 to 1000.
    EXPECT_EQ (menu(), (std::vector<MenuRow> { { 1, "DEFAULT", true, false }, separator, { 1000, "Other", true, false },
                                               separator, { 2, "Save Preset", false, false }, { 3, "Save As...", true, false },
                                               { 4, "Rename...", false, false }, { 5, "Delete...", false, false } }));

    // The mark stays until a preset is loaded or saved.
    tickPastDirtyCheck();
    EXPECT_EQ (label(), "DEFAULT *");
    reopenEditor();
    EXPECT_EQ (presetNames(), std::vector<juce::String> { "Other" });
}

TEST_F (Presets, LoadingAsksFirstWhileTakesAreUnexported)
{
    saveAs ("Kit");
    // Kit was saved with 12 columns. With 5 in use now, the column count tells whether a load took
    // place.
    processor().setGridSize (5, 2);
    recordTakes ({ 0.5f, 0.3f });
    ASSERT_TRUE (processor().hasUnexportedTakes.load());

    // DEFAULT clears the takes just as a user preset does, so both must ask. After CANCEL the
    // takes and the grid are checked, since a load that began before the answer would have changed
    // them.
    for (const int item : { 1, 1000 })
    {
        choose (item);
        auto* dialog = Access::presetConfirmDialog (editor());
        ASSERT_NE (dialog, nullptr) << item;
        EXPECT_EQ (dialog->getTitle(), "LOAD PRESET");
        EXPECT_EQ (dialog->getMessage(), "Loading a preset will clear unexported recorded samples.");
        EXPECT_EQ (buttonTexts (dialog), (std::vector<juce::String> { "CANCEL", "LOAD" }));

        press (dialog, "CANCEL");
        EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr);
        EXPECT_EQ (rig.takeCount(), 2) << item;
        EXPECT_EQ (processor().columns.load(), 5) << item;
    }

    choose (1000);
    press (Access::presetConfirmDialog (editor()), "LOAD");
    EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr);
    // LOAD clears both takes and brings the 12 columns of Kit.
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_EQ (processor().columns.load(), 12);
    EXPECT_EQ (label(), "Kit");

    // Without unexported takes a preset loads at once.
    processor().setGridSize (5, 2);
    // The takes went with the last load, so there is nothing left to lose and no question is
    // asked.
    choose (1);
    EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr);
    EXPECT_EQ (processor().columns.load(), 12);
}

TEST_F (Presets, RoutesNoDeviceCanServeFallBackToNoneWithANotice)
{
    struct Case { std::vector<int> routedSlots; bool listed; };
    // One or two missing routes are listed by slot name, one per line. Three are summed up in one
    // general sentence.
    for (const auto& c : { Case { { 0 }, true }, Case { { 0, 2 }, true }, Case { { 0, 2, 4 }, false } })
    {
        // Clears the routes left from the case before, so the preset holds just those of this
        // case.
        processor().resetToDefaults();
        for (int slot : c.routedSlots)
            processor().setSlotInput (slot, slot, false);
        saveAs ("Routes");

        // Each round saves under the same name and so replaces the one preset, which therefore
        // keeps the id 1000.
        choose (1000);
        auto* notice = Access::presetFallbackDialog (editor());
        ASSERT_NE (notice, nullptr);
        juce::StringArray lines;
        // The default slot names are read from the processor, as the notice uses the names the
        // preset has loaded.
        for (int slot : c.routedSlots)
            lines.add (processor().getSlotInfo (slot).name + " input unavailable -> None");
        EXPECT_EQ (notice->getTitle(), "PRESET FALLBACK");
        EXPECT_EQ (notice->getMessage(),
                   c.listed ? lines.joinIntoString ("\n")
                            : "Some preset audio routes are unavailable. Missing routes were set to None.");
        EXPECT_EQ (buttonTexts (notice), (std::vector<juce::String> { "OK", "SETTINGS" }));
        // Looks at the slots up to the highest one routed in any case, slot 4. None may keep an
        // input that cannot be served.
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_FALSE (processor().getSlotInfo (slot).hasInput) << slot;
        // There is no star: falling back to None does not count as a change made by the user.
        EXPECT_EQ (label(), "Routes");

        press (notice, "OK");
        EXPECT_EQ (Access::presetFallbackDialog (editor()), nullptr);
    }
}

TEST_F (Presets, HostileValuesInAPresetLoadWithinRange)
{
    // The text repeats three letters 100000 times, which makes a name of 300000 characters.
    const auto hugeName = juce::String::repeatedString ("Kit", 100000);
    presetsFile().getParentDirectory().createDirectory();
    // The numbers are not a number, infinite, too large for an int or outside their range, and two
    // slot indices are below zero or very high. The file is still valid XML, so it reaches the
    // code that reads the single values.
    presetsFile().replaceWithText (
        "<ZOLVA_USER_PRESETS><PRESET name=\"Wild\"><TOVARU_AUTOSAMPLER_STATE columns=\"nan\" rows=\"99999999999\" "
        "retriggerMs=\"inf\" leadSlot=\"77\" uiScalePreset=\"-9\"><SLOTS>"
        "<SLOT index=\"0\" input=\"9999\" outputGainDb=\"1e309\" noiseFloorDb=\"nan\" name=\"" + hugeName + "\"/>"
        "<SLOT index=\"-1\"/><SLOT index=\"12\"/></SLOTS></TOVARU_AUTOSAMPLER_STATE>"
        "<AUDIO_SETUP sampleRate=\"nan\" bufferSize=\"inf\" outputMuted=\"maybe\"/></PRESET>"
        "<PRESET name=\"" + hugeName + "\"><TOVARU_AUTOSAMPLER_STATE/></PRESET></ZOLVA_USER_PRESETS>");
    reopenEditor();
    // One bad value must not cost the whole preset, so both entries are still listed.
    ASSERT_EQ (presetNames().size(), 2u);

    choose (1000);
    // Only the limits are checked and not the exact values: columns from 1 to 12, rows from 1 to
    // 5, and retrigger time from 20 to 500 ms.
    EXPECT_GE (processor().columns.load(), 1);
    EXPECT_LE (processor().columns.load(), 12);
    EXPECT_GE (processor().rows.load(), 1);
    EXPECT_LE (processor().rows.load(), 5);
    EXPECT_GE (processor().retriggerMs.load(), 20);
    EXPECT_LE (processor().retriggerMs.load(), 500);
    EXPECT_FALSE (processor().getSlotInfo (0).hasInput);   // input 9999 fell back to None
    EXPECT_TRUE (std::isfinite (processor().getSlotInfo (0).outputGainDb));
    EXPECT_NE (Access::presetFallbackDialog (editor()), nullptr);
    press (Access::presetFallbackDialog (editor()), "OK");

    // A preset with a huge name loads; the label and the menu show its start only.
    choose (1001);
    // The current name stays whole while the label is cut to 200 characters, so comparisons by
    // name still see all of it.
    EXPECT_EQ (Access::currentPresetName (editor()), hugeName);
    EXPECT_EQ (label(), hugeName.substring (0, 200));
    // Row 3 is the second preset, after DEFAULT, the separator and Wild.
    EXPECT_EQ (menu()[3].text, hugeName.substring (0, 200));
    // Enough ticks for the changed check to run while the long name is current. The editor is then
    // drawn with it.
    ticks (31);
    EXPECT_TRUE (snapshot().isValid());
    // One character more at the very end would be lost if the name were cut anywhere on its way to
    // the file and back.
    Access::renamePreset (editor(), hugeName + "!");
    reopenEditor();
    EXPECT_EQ (presetNames()[1], hugeName + "!");   // the name itself is kept whole
}

// A full disk is stood in for by a file size limit (see NoRoomForFiles).
#ifndef _WIN32
TEST_F (Presets, AFailedWriteSaysSoAndChangesNothingShownOrOnDisk)
{
    saveAs ("Kit");
    // The file and the menu as they must still be after each case. Taken once, so a trace left by
    // one case would also show in those after it.
    const auto before = fileBytes();
    const auto menuBefore = menu();

    struct Case { const char* flow; std::function<void()> run; const char* title; };
    const std::vector<Case> cases {
        { "save as a new name", [this] { saveAs ("NEW3"); }, "SAVE PRESET" },
        { "save as the current name", [this] { saveAs ("KIT"); }, "SAVE PRESET" },
        { "save preset", [this] { choose (2); }, "SAVE PRESET" },
        { "rename", [this] { Access::renamePreset (editor(), "Kit 2"); }, "RENAME PRESET" },
        { "delete", [this] { choose (5); press (Access::presetConfirmDialog (editor()), "DELETE"); }, "DELETE PRESET" },
    };

    for (const auto& c : cases)
    {
        {
            // The inner block limits only the flow itself. The limit is lifted before the checks,
            // so they can use files as usual.
            NoRoomForFiles full;
            c.run();
        }

        auto* notice = Access::presetWriteFailedDialog (editor());
        ASSERT_NE (notice, nullptr) << c.flow;
        EXPECT_EQ (notice->getTitle(), c.title);
        // The second line is the system's own text for the error. It reaches the user unchanged,
        // under one general sentence.
        EXPECT_EQ (notice->getMessage(), "Some files could not be written.\nFile too large");
        EXPECT_EQ (buttonTexts (notice), std::vector<juce::String> { "CLOSE" });
        // A delete that could not be written still closes its question, so the notice is the only
        // panel left.
        EXPECT_EQ (Access::presetConfirmDialog (editor()), nullptr) << c.flow;
        EXPECT_EQ (label(), "Kit") << c.flow;
        EXPECT_EQ (menu(), menuBefore) << c.flow;
        EXPECT_EQ (fileBytes(), before) << c.flow;

        // The notice is closed so that the next case cannot find this one's panel and take it for
        // its own.
        press (notice, "CLOSE");
        EXPECT_EQ (Access::presetWriteFailedDialog (editor()), nullptr);
    }

    // No temporary file is left beside it, and it still reads as it was.
    EXPECT_EQ (presetsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    reopenEditor();
    EXPECT_EQ (presetNames(), std::vector<juce::String> { "Kit" });
}
#endif

TEST_F (Presets, AFileThatCannotBeWrittenThereOrWouldBeRefusedIsNotWritten)
{
    const auto folder = presetsFile().getParentDirectory();
    // A file that the reader takes, a few hundred bytes below its limit.
    const auto nearlyFull = juce::String ("<ZOLVA_USER_PRESETS><PRESET name=\"")
                            + juce::String::repeatedString ("N", (int) zolvadeck::UserPresetsFile::maxFileBytes - 500)
                            + "\"><TOVARU_AUTOSAMPLER_STATE/></PRESET></ZOLVA_USER_PRESETS>";

    // What is arranged, the entry that must stay as it was, and the reason shown.
    struct Case { const char* label; std::function<void()> arrange; juce::File kept; const char* reason; };
    // In the first case, making a file below the path of UserPresets.xml turns that path into a
    // folder. In the second, a file stands where the folder should be. In the last, the long name
    // leaves about 400 bytes below the reader's limit, and a second preset does not fit in them.
    // The disk would take that file, but the next editor would refuse it, so the save must stop
    // before writing.
    const std::vector<Case> cases {
        { "UserPresets.xml is a folder", [&] { presetsFile().getChildFile ("keep").create(); },
          presetsFile().getChildFile ("keep"), "Is a directory" },
       #ifdef _WIN32
        { "the presets folder is a file", [&] { folder.replaceWithText ("keep"); }, folder, "File already exists." },
       #else
        { "the presets folder is a file", [&] { folder.replaceWithText ("keep"); }, folder, "File exists" },
       #endif
        { "the file would pass the reader's limit",
          [&] { folder.createDirectory(); presetsFile().replaceWithText (nearlyFull); }, presetsFile(), "File too large" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from nothing. This removes whatever the one before left, be it a folder
        // or a plain file in its place.
        folder.deleteRecursively();
        c.arrange();
        const auto keptBytes = c.kept.loadFileAsString();
        // The editor must read its list after the arrangement, because the saved state it compares
        // with later is the one it found at its start.
        reopenEditor();
        const auto namesBefore = presetNames();
        const auto menuBefore = menu();

        saveAs ("NEW3");
        auto* notice = Access::presetWriteFailedDialog (editor());
        ASSERT_NE (notice, nullptr) << c.label;
        EXPECT_EQ (notice->getTitle(), "SAVE PRESET");
        // The system's error text can end in white space, so the end is trimmed before comparing.
        EXPECT_EQ (notice->getMessage().trimEnd(), juce::String ("Some files could not be written.\n") + c.reason) << c.label;
        EXPECT_EQ (label(), "DEFAULT") << c.label;
        EXPECT_EQ (presetNames(), namesBefore) << c.label;
        EXPECT_EQ (menu(), menuBefore) << c.label;
        // The kept entry must still be a plain file with the same content. A save that cleared the
        // way for its own file would have removed it.
        EXPECT_TRUE (c.kept.existsAsFile()) << c.label;
        EXPECT_EQ (c.kept.loadFileAsString(), keptBytes) << c.label;
    }
}

TEST_F (Presets, ASaveKeepsWhatAnotherRunningCopySavedMeanwhile)
{
    processor().setGridSize (6, 3);
    saveAs ("Shared");
    saveAs ("Mine");

    // Another copy of the program, started before these saves, has its own list: it adds
    // "Theirs" and changes "Shared" in the file.
    {
        // Reading and writing the file directly plays the part of the other copy. This editor's
        // own list knows nothing of it until its next save.
        auto theirs = zolvadeck::UserPresetsFile::read (presetsFile());
        ASSERT_EQ (theirs.size(), 2u);
        theirs[0].state->setAttribute ("columns", 9);
        // A preset holds its state through a pointer, so copies are made with copyOf. The copy of
        // Mine gets a new name and is moved into the list, with a state of its own.
        auto added = zolvadeck::UserPresetsFile::copyOf (theirs);
        added[1].name = "Theirs";
        theirs.push_back (std::move (added[1]));
        ASSERT_TRUE (zolvadeck::UserPresetsFile::write (presetsFile(), theirs).wasOk());
    }

    // This copy saves a preset of its own: nothing of the other's is lost.
    processor().setGridSize (4, 2);
    saveAs ("Later");
    // The save reads the file again and merges: this copy's presets keep their order with Later at
    // the end, and Theirs, known only from the file, is added after them.
    EXPECT_EQ (presetNames(), (std::vector<juce::String> { "Shared", "Mine", "Later", "Theirs" }));
    const auto onDisk = zolvadeck::UserPresetsFile::read (presetsFile());
    ASSERT_EQ (onDisk.size(), 4u);
    // Shared has 9 columns and not the 6 this editor saved, because the save wrote only the preset
    // it was asked to and took the rest from the file.
    EXPECT_EQ (onDisk[0].state->getIntAttribute ("columns"), 9);
    EXPECT_EQ (onDisk[3].name, "Theirs");

    // The list now holds the other copy's "Shared"; for one name changed by both, the later save wins.
    choose (1000);
    EXPECT_EQ (processor().columns.load(), 9);
    processor().setGridSize (2, 2);
    // Now Shared itself is the preset being saved, so its 2 columns replace the other copy's 9.
    choose (2);   // Save Preset
    EXPECT_EQ (zolvadeck::UserPresetsFile::read (presetsFile())[0].state->getIntAttribute ("columns"), 2);
}
