// EXPORT as the user meets it: whether it asks about slots, the folder
// chooser (through the editor's chooser seam), the files on disk and the
// report; and the quit question's answers, in the order the shell needs them.
#include "EditorRig.h"
#include "../ExportFileGate.h"
#include "ExportFlowRules.h"
#include "QuitGuard.h"
#include "ScratchFolder.h"
#include <juce_audio_formats/juce_audio_formats.h>

namespace rules = zolvadeck::exportflow;

TEST (ExportRules, ReportTextsForEveryOutcome)
{
    using Processor = TovaruautosamplerAudioProcessor;
    struct Case { Processor::ExportStats stats; bool includeInactive, complete; const char* title; const char* message; };
    // The second number is the total in the text unless the seventh is given: 3 written and 3
    // tried of 6 planned must read "3 of 6". The fifth number counts the takes left out and the
    // last one those of them recorded meanwhile, so 4 and 2 in the last row leave 2 outside the
    // grid. Missing files or a cancel replace the line about cells and slots.
    const Case cases[] = {
        { { 6, 6, 3, {}, 0, 0 }, false, true, "EXPORT COMPLETE",
          "Exported 6 of 6 WAV files.\nFolder: kit\nCells: 3 | Slots: active slots\nNew Session clears samples only." },
        { { 10, 10, 5, {}, 0, 0 }, true, true, "EXPORT COMPLETE",
          "Exported 10 of 10 WAV files.\nFolder: kit\nCells: 5 | Slots: all slots\nNew Session clears samples only." },
        { { 5, 6, 3, {}, 0, 0 }, true, false, "EXPORT INCOMPLETE",
          "Exported 5 of 6 WAV files.\nFolder: kit\nSome files could not be written.\nNew Session clears samples only." },
        { { 0, 7, 7, "No space left on device", 0, 0 }, false, false, "EXPORT INCOMPLETE",
          "Exported 0 of 7 WAV files.\nFolder: kit\nSome files could not be written.\nNo space left on device\n"
          "New Session clears samples only." },
        // CANCEL after the third of six files.
        { { 3, 3, 3, {}, 0, 0, 6, true, 0 }, false, false, "EXPORT INCOMPLETE",
          "Exported 3 of 6 WAV files.\nFolder: kit\nCancelled\nNew Session clears samples only." },
        { { 0, 1, 3, "No space left on device", 0, 0, 6, true, 0 }, false, false, "EXPORT INCOMPLETE",
          "Exported 0 of 6 WAV files.\nFolder: kit\nCancelled\nNo space left on device\nNew Session clears samples only." },
        // Takes stored while the files were written, with and without takes outside the grid.
        { { 6, 6, 3, {}, 1, 0, 6, false, 1 }, false, false, "EXPORT INCOMPLETE",
          "Exported 6 of 6 WAV files.\nFolder: kit\n"
          "Cells: 3 | Slots: active slots | Left out: 1 take recorded during the export\n"
          "New Session clears samples only." },
        { { 4, 4, 2, {}, 4, 0, 4, false, 2 }, true, false, "EXPORT INCOMPLETE",
          "Exported 4 of 4 WAV files.\nFolder: kit\n"
          "Cells: 2 | Slots: all slots | Left out: 2 takes outside the grid, 2 takes recorded during the export\n"
          "New Session clears samples only." },
    };
    for (const auto& c : cases)
    {
        // Completeness is passed in and not worked out from the counts: the last two rows have all
        // their files written and are still incomplete.
        EXPECT_EQ (rules::reportTitle (c.complete), c.title);
        EXPECT_EQ (rules::reportMessage (c.stats, "kit", c.includeInactive, c.complete), c.message);
    }
    EXPECT_EQ (rules::folderName (juce::File ("/home/me/Samples/Kick kit")), "Kick kit");

    EXPECT_EQ (rules::folderFailureMessage ("Cannot create output folder", "File exists"),
               "Cannot create output folder\nFile exists");
    // Without a reason there must be no empty line after the message.
    EXPECT_EQ (rules::folderFailureMessage ("Cannot create output folder", ""), "Cannot create output folder");

    // The argument tells whether unexported takes exist, and it adds the last line. The quit test
    // with a held export sees the text without it.
    EXPECT_EQ (rules::exportRunningQuestion (true), "An export is still writing files.\n"
                                                    "Stop it after the current file and quit?\n"
                                                    "Takes not exported yet will be lost.");

    EXPECT_EQ (rules::progressTitle(), "EXPORTING");
    // The numbers are files written and files planned. The last flag, a requested stop, adds the
    // closing line of the next case.
    EXPECT_EQ (rules::progressMessage ({ 12, 60, true, false }, "kit"), "Written 12 of 60 WAV files.\nFolder: kit");
    EXPECT_EQ (rules::progressMessage ({ 1, 60, true, true }, "kit"),
               "Written 1 of 60 WAV files.\nFolder: kit\nStopping after the current file.");
}

TEST (ExportRules, AsksOnlyWhenRecordedAudioOfAnUnusableSlotWouldBeLeftOut)
{
    using Processor = TovaruautosamplerAudioProcessor;
    struct Case { int channelsOfSlot1; int inputOfSlot1; bool enabledSlot1; bool asks; };
    // Two things must meet before the user is asked: slot 1 holds recorded channels, and it has no
    // route or is disabled. The last two rows have an unusable slot without audio, so there is
    // nothing to ask about.
    const Case cases[] = {
        { 1, 1, true, false },    // recorded and still routed and enabled
        { 2, -1, false, true },   // recorded, then its route set to None
        { 1, 1, false, true },    // recorded, then disabled
        { 0, 1, false, false },   // disabled while recording: nothing of it to leave out
        { 0, -1, false, false },
    };
    for (const auto& c : cases)
    {
        std::array<Processor::SlotSettings, Processor::numSlots> slots;
        slots[0].input = 0;
        slots[1].input = c.inputOfSlot1;
        slots[1].enabled = c.enabledSlot1;
        // Only the second take can hold audio of slot 1, so a check that stopped at the first take
        // would fail here. Slot 0 stays usable and never causes the question.
        std::vector<Processor::Take> takes (2);
        takes[0].slotNumChannels[0] = 1;
        takes[1].slotNumChannels[0] = 1;
        takes[1].slotNumChannels[1] = c.channelsOfSlot1;
        EXPECT_EQ (rules::recordedAudioWouldBeLeftOut (takes, slots), c.asks)
            << c.channelsOfSlot1 << " " << c.inputOfSlot1 << " " << c.enabledSlot1;
    }
}

TEST (ExportRules, TheChooserStartsInTheDocumentsFolderOrBesideTheWorkingFolder)
{
    const ScratchFolder scratch;
    const auto documents = scratch.child ("Documents"), working = scratch.child ("work");
    // The Documents folder does not exist yet, so the working folder is used. The same call after
    // the folder is created has to prefer Documents.
    EXPECT_EQ (rules::initialExportFile (documents, working), working.getChildFile ("autosample_library"));
    ASSERT_TRUE (documents.createDirectory().wasOk());
    EXPECT_EQ (rules::initialExportFile (documents, working), documents.getChildFile ("autosample_library"));
}

namespace
{
// Three takes of slot 1 (input 1) and slot 2 (input 2), both learned; the
// chooser's answer is given by the test.
class ExportFlow : public EditorRig
{
protected:
    // Slot 1 is routed before silence is learned and the takes are recorded, so each of the three
    // takes holds audio of both slots. That makes the 6 files the tests below count on.
    ExportFlow()
    {
        processor().setSlotInput (1, 1, false);
        rig.learnSilence (0);
        rig.learnSilence (1);
        recordTakes ({ 0.3f, 0.6f, 0.9f });
        // No real chooser opens. The request is kept for checking and the callback is stored,
        // which lets a test answer at a moment of its choice, or after the editor is gone.
        editor().setChooserLauncherForTesting ([this] (juce::FileChooser&, const Editor::ChooserRequest& request,
                                                       std::function<void (const juce::File&)> onChosen)
        {
            requests.push_back (request);
            pendingChoice = std::move (onChosen);
        });
    }

    // The refresh comes first because a disabled button ignores triggerClick, and the button is
    // disabled while no takes exist. The click itself is a posted message, so the queue must run
    // afterwards.
    void clickExport()
    {
        editor().refreshControls();
        Access::exportButton (editor()).triggerClick();
        runPendingMessages();
    }

    // Answers the chooser and waits for the export it starts to end.
    void choose (const juce::File& folder)
    {
        // An empty file stands for a cancelled chooser; no export starts then and the wait ends at
        // once.
        chooseAndLeaveRunning (folder);
        waitForTheExportToEnd();
    }

    // Returns while the export may still be writing, which the held tests need. It fails if no
    // chooser is waiting for an answer.
    void chooseAndLeaveRunning (const juce::File& folder)
    {
        ASSERT_TRUE (pendingChoice != nullptr);
        // The callback is taken out before it is called, so each request can be answered once and
        // a second answer without a new chooser fails the assertion above.
        auto answer = std::exchange (pendingChoice, nullptr);
        answer (folder);
    }

    // Runs posted messages (the export's end among them) until no export runs.
    void waitForTheExportToEnd()
    {
        // The deadline of 10 seconds turns a hanging export into a failed test instead of a
        // blocked run.
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (processor().isExportRunning() && juce::Time::getMillisecondCounter() < end)
        {
            runPendingMessages();
            juce::Thread::sleep (1);
        }
        ASSERT_FALSE (processor().isExportRunning()) << "the export did not end";
        // The export may have stopped running after the last pass of the loop, so messages still
        // waiting are delivered before the test looks at the report.
        runPendingMessages();
    }

    // Only the export thread's count is watched and no messages are run here, so the panel can
    // still show an older number until the test ticks the editor.
    void waitForWritten (int files)
    {
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (processor().getExportProgress().written < files && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
        ASSERT_GE (processor().getExportProgress().written, files);
    }

    // This hides the rig's mouse press of the same name, so in these tests press means clicking a
    // dialog button by its text.
    void press (juce::Component* dialog, const juce::String& text)
    {
        auto* button = buttonNamed (dialog, text);
        ASSERT_NE (button, nullptr) << text;
        button->triggerClick();
        runPendingMessages();
    }

    // The WAV files below a folder, each checked to be 24-bit.
    static int countWavFiles (const juce::File& folder)
    {
        int count = 0;
        juce::WavAudioFormat wav;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*.wav"))
        {
            // The reader takes over the stream, hence the release. A file that cannot be read as
            // WAV gives a null reader: it is reported as a failure but still counted.
            std::unique_ptr<juce::AudioFormatReader> reader (
                wav.createReaderFor (entry.getFile().createInputStream().release(), true));
            EXPECT_TRUE (reader != nullptr && reader->bitsPerSample == 24) << entry.getFile().getFullPathName();
            ++count;
        }
        return count;
    }

    Access::ChoiceDialog* report() { return Access::exportReportDialog (editor()); }

    const ScratchFolder scratchFolder;
    // Members are initialised in the order of their declaration, so the folder object has to stay
    // above this reference to its path.
    const juce::File& scratch = scratchFolder.get();
    // There is one entry for each chooser opened. Tests that loop clear the list, so that a size
    // of 1 means one chooser in that round.
    std::vector<Editor::ChooserRequest> requests;
    std::function<void (const juce::File&)> pendingChoice;
};
} // namespace

TEST_F (ExportFlow, RoutedSlotsGoStraightToTheChooserAndNewSessionKeepsTheSetup)
{
    clickExport();
    EXPECT_EQ (Access::exportChoiceDialog (editor()), nullptr);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Export library as");
    EXPECT_EQ (requests[0].flags, 138);
    EXPECT_EQ (requests[0].initialFile.getFileName(), "autosample_library");

    const auto folder = scratch.getChildFile ("Kick kit");
    choose (folder);
    // Three takes with two slots each make six files. The chosen folder's name also starts the
    // file name checked next, inside a subfolder named after the slot.
    EXPECT_EQ (countWavFiles (folder), 6);
    EXPECT_TRUE (folder.getChildFile ("SLOT1").getChildFile ("Kick kit_SLOT1_v01_rr01.wav").existsAsFile());
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT COMPLETE");
    EXPECT_EQ (report()->getMessage(),
               "Exported 6 of 6 WAV files.\nFolder: Kick kit\nCells: 3 | Slots: active slots\nNew Session clears samples only.");
    EXPECT_EQ (buttonTextsOf (report()), (std::vector<juce::String> { "CLOSE", "NEW SESSION" }));
    // Only a complete export that leaves nothing out clears this flag. That is why NEW SESSION
    // below drops the takes without asking first.
    EXPECT_FALSE (processor().hasUnexportedTakes.load());

    press (report(), "NEW SESSION");
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_FALSE (Access::exportButton (editor()).isEnabled());
    // Only the takes go: route, name and both learned floors of the setup must survive.
    EXPECT_EQ (processor().getSlotInfo (1).input, 1);
    EXPECT_EQ (processor().getSlotInfo (1).name, "SLOT2");
    EXPECT_TRUE (processor().noiseFloorLearned[0].load() && processor().noiseFloorLearned[1].load());
}

TEST_F (ExportFlow, AnUnusableRecordedSlotAsksFirstAndTheAnswerDecidesItsFiles)
{
    struct Case { bool unroute; const char* answer; int files; const char* slotsLine; };
    // Slot 0 alone gives 3 files and both slots give 6, while the number of cells stays 3 because
    // it does not depend on the slots.
    const Case cases[] = {
        { true, "ACTIVE ONLY", 3, "Cells: 3 | Slots: active slots" },
        { true, "EXPORT ALL", 6, "Cells: 3 | Slots: all slots" },
        { false, "EXPORT ALL", 6, "Cells: 3 | Slots: all slots" },
    };
    for (const auto& c : cases)
    {
        // The route is restored in each round, so the last case tests a slot that is disabled but
        // still routed.
        processor().setSlotInput (1, 1, false);
        if (c.unroute)
            processor().setSlotInput (1, -1, false);
        else
            processor().slots[1].enabled = false;

        clickExport();
        auto* question = Access::exportChoiceDialog (editor());
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getTitle(), "EXPORT");
        EXPECT_EQ (question->getMessage(), "Disabled slots contain samples.");
        EXPECT_EQ (buttonTextsOf (question), (std::vector<juce::String> { "ACTIVE ONLY", "EXPORT ALL" }));
        clickExport();   // a second EXPORT only brings the question to the front
        EXPECT_EQ (Access::exportChoiceDialog (editor()), question);
        // The chooser has to wait for the answer, since the answer decides which slots are
        // exported.
        EXPECT_TRUE (requests.empty());

        press (question, c.answer);
        EXPECT_EQ (Access::exportChoiceDialog (editor()), nullptr);
        ASSERT_EQ (requests.size(), 1u);
        // The last case writes into the folder of the case before it. The count stays at 6 only if
        // the same file names are used again.
        const auto folder = scratch.getChildFile (c.answer).getChildFile ("kit");
        choose (folder);
        EXPECT_EQ (countWavFiles (folder), c.files) << c.answer;
        ASSERT_NE (report(), nullptr);
        EXPECT_TRUE (report()->getMessage().contains (c.slotsLine)) << report()->getMessage();
        press (report(), "CLOSE");
        EXPECT_EQ (report(), nullptr);
        EXPECT_EQ (rig.takeCount(), 3);
        requests.clear();
    }
}

TEST_F (ExportFlow, ACancelledChooserOrNothingToExportLeavesTheScreenAsItWas)
{
    clickExport();
    choose ({});
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (rig.takeCount(), 3);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());

    processor().clearAllTakes();
    // The handler is called directly because the button is disabled without takes, and a triggered
    // click would then do nothing. The chooser still opens, but its answer must not even create
    // the folder.
    Access::exportButtonClicked (editor());
    const auto folder = scratch.getChildFile ("empty");
    choose (folder);
    EXPECT_EQ (report(), nullptr);
    EXPECT_FALSE (folder.exists());
}

TEST_F (ExportFlow, AFileThatCannotBeWrittenMakesTheReportIncompleteAndKeepsTheTakes)
{
    // Learn the names one export writes, then block one of them with a folder.
    clickExport();
    const auto first = scratch.getChildFile ("first").getChildFile ("kit");
    choose (first);
    press (report(), "CLOSE");
    // The iterator stands on its first entry, and whichever file of SLOT2 that is serves as the
    // one to block.
    const auto written = juce::RangedDirectoryIterator (first.getChildFile ("SLOT2"), false, "*.wav");
    const auto blocked = scratch.getChildFile ("second").getChildFile ("kit").getChildFile ("SLOT2")
                             .getChildFile (written->getFile().getFileName());
    // Creating the inner file also makes the folders above it, so a folder that is not empty now
    // stands where the export wants to write a WAV file.
    ASSERT_TRUE (blocked.getChildFile ("keep").create().wasOk());
    // The complete export above cleared the flag. It is set again so that the check below can tell
    // whether the incomplete export left it alone.
    processor().hasUnexportedTakes = true;

    clickExport();
    // Two levels up from the blocked file, past SLOT2, lies the kit folder that the user would
    // choose.
    choose (blocked.getParentDirectory().getParentDirectory());
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");
    // One blocked file does not end the export: the other five are still written.
    EXPECT_EQ (report()->getMessage(), "Exported 5 of 6 WAV files.\nFolder: kit\nSome files could not be written.\n"
                                       "Is a directory\nNew Session clears samples only.");
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (rig.takeCount(), 3);

    // A new report replaces the open one.
    clickExport();
    choose (scratch.getChildFile ("third").getChildFile ("kit"));
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT COMPLETE");
    // Dialogs are counted among the editor's children, because a replaced report that was merely
    // covered would still be found here.
    int dialogs = 0;
    for (auto* child : editor().getChildren())
        dialogs += dynamic_cast<Access::ChoiceDialog*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (dialogs, 1);
}

TEST_F (ExportFlow, NewSessionAfterAnIncompleteExportAsksBeforeTheTakesGo)
{
    // One file of the export is blocked by a folder of its name.
    const auto folder = scratch.getChildFile ("kit");
    // The first file of slot 0 is blocked this time, which leaves the export incomplete and its
    // takes unexported.
    ASSERT_TRUE (folder.getChildFile ("SLOT1/kit_SLOT1_v01_rr01.wav/keep").create().wasOk());
    clickExport();
    choose (folder);
    ASSERT_NE (report(), nullptr);
    ASSERT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");

    press (report(), "NEW SESSION");
    auto* question = Access::newSessionDialog (editor());
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "UNEXPORTED SAMPLES");
    EXPECT_EQ (question->getMessage(), "Recorded samples have not been exported.");
    EXPECT_EQ (buttonTextsOf (question), (std::vector<juce::String> { "CANCEL", "NEW SESSION" }));
    // Asking must not clear anything yet; the takes go only after the second NEW SESSION.
    EXPECT_EQ (rig.takeCount(), 3);

    // CANCEL goes back to the report with every take kept and the quit guard armed.
    press (question, "CANCEL");
    EXPECT_EQ (Access::newSessionDialog (editor()), nullptr);
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (rig.takeCount(), 3);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());

    press (report(), "NEW SESSION");
    // The same text is on two buttons: the one on the report opens the question, and the one on
    // the question clears the takes and closes both dialogs.
    press (Access::newSessionDialog (editor()), "NEW SESSION");
    EXPECT_EQ (Access::newSessionDialog (editor()), nullptr);
    EXPECT_EQ (report(), nullptr);
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_FALSE (processor().hasUnexportedTakes.load());
}

TEST_F (ExportFlow, AFolderThatCannotBeMadeShowsTheProcessorsMessageAndTheReason)
{
    // A file already has the name that the export folder needs. The other case uses a name of 300
    // characters, longer than common file systems allow.
    const auto plainFile = scratch.getChildFile ("plain file");
    ASSERT_TRUE (plainFile.create().wasOk());
    // The reason in the system's own words (Windows' end with a line break).
    struct Case { juce::File folder; const char* message; };
   #ifdef _WIN32
    const Case cases[] = {
        { plainFile, "Cannot create output folder\nFile already exists." },
        { scratch.getChildFile (juce::String::repeatedString ("k", 300)), "Cannot create output folder\nFile not found." },
    };
   #else
    const Case cases[] = {
        { plainFile, "Cannot create output folder\nFile exists" },
        { scratch.getChildFile (juce::String::repeatedString ("k", 300)), "Cannot create output folder\nFile name too long" },
    };
   #endif
    for (const auto& c : cases)
    {
        clickExport();
        choose (c.folder);
        ASSERT_NE (report(), nullptr);
        EXPECT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");
        EXPECT_EQ (report()->getMessage().trimEnd(), c.message);
        // Nothing was exported, so NEW SESSION is not offered and the only button sits in the
        // middle.
        EXPECT_EQ (buttonTextsOf (report()), std::vector<juce::String> { "CLOSE" });
        const auto close = visibleButtonsOf (report()).front()->getBounds();
        EXPECT_EQ (close.getCentreX(), editor().getWidth() / 2) << close.toString();
        EXPECT_EQ (close.getWidth(), 104);

        press (report(), "CLOSE");
        EXPECT_EQ (report(), nullptr);
        EXPECT_EQ (rig.takeCount(), 3);
        EXPECT_TRUE (processor().hasUnexportedTakes.load());
    }
}

TEST_F (ExportFlow, AChooserAnsweringAfterTheEditorWentDoesNothing)
{
    clickExport();
    auto answer = std::exchange (pendingChoice, nullptr);
    // The callback outlives the editor here, so it has to notice that the editor is gone before
    // using it. Otherwise it would touch a destroyed object.
    editorHolder.reset();
    answer (scratch.getChildFile ("late"));
    EXPECT_FALSE (scratch.getChildFile ("late").exists());
}

TEST_F (ExportFlow, QuitAnswersReleaseTheShellFirstAndExportStartsTheExport)
{
    struct Case { const char* answer; std::vector<juce::String> calls; size_t chooserRequests; };
    // Each answer calls cancel first, while the dialog is still open, so the shell's pending quit
    // is released whatever happens next. CLOSE then confirms once the dialog is gone, and EXPORT
    // opens a chooser instead.
    const Case cases[] = {
        { "CANCEL", { "cancel with the dialog open" }, 0 },
        { "CLOSE", { "cancel with the dialog open", "confirm with the dialog closed" }, 0 },
        { "EXPORT", { "cancel with the dialog open" }, 1 },
    };
    for (const auto& c : cases)
    {
        std::vector<juce::String> calls;
        // The state is read inside each callback, so the recorded text shows whether the dialog
        // existed at that moment and not at the end.
        const auto state = [this] { return editor().getQuitDialog() != nullptr ? "open" : "closed"; };
        editor().confirmQuit ([&] { calls.push_back (juce::String ("confirm with the dialog ") + state()); },
                              [&] { calls.push_back (juce::String ("cancel with the dialog ") + state()); });
        press (editor().getQuitDialog(), c.answer);
        EXPECT_EQ (calls, c.calls) << c.answer;
        EXPECT_EQ (editor().getQuitDialog(), nullptr);
        EXPECT_EQ (requests.size(), c.chooserRequests) << c.answer;
        requests.clear();
    }
}

TEST_F (ExportFlow, ActiveOnlyAndASmallerGridKeepAskingAndSaySo)
{
    // Slot 2's audio left out by ACTIVE ONLY: the export is complete, the takes are not.
    processor().slots[1].enabled = false;
    clickExport();
    press (Access::exportChoiceDialog (editor()), "ACTIVE ONLY");
    choose (scratch.getChildFile ("active").getChildFile ("kit"));
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT COMPLETE");
    // Complete means that the chosen files were written. The flag stays set because slot 1's audio
    // is on no disk yet, and the question below therefore names the disabled slots.
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    press (report(), "NEW SESSION");
    auto* question = Access::newSessionDialog (editor());
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getMessage(), "Disabled slots contain samples that have not been exported.");
    press (question, "CANCEL");
    press (report(), "CLOSE");

    // Three takes in a grid of two cells: the report counts the one left out.
    processor().slots[1].enabled = true;
    // The grid has room for two of the three takes, and two cells with two slots make 4 files. All
    // 4 are written, yet the report is incomplete because of the third take.
    processor().setGridSize (1, 2);
    clickExport();
    choose (scratch.getChildFile ("grid").getChildFile ("kit"));
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");
    EXPECT_EQ (report()->getMessage(), "Exported 4 of 4 WAV files.\nFolder: kit\n"
                                       "Cells: 2 | Slots: active slots | Left out: 1 take outside the grid\n"
                                       "New Session clears samples only.");
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (rig.takeCount(), 3);
}

namespace
{
// The same takes with every file written only when the gate lets it.
class HeldExportFlow : public ExportFlow
{
protected:
    // The writer is set after the base fixture has recorded its takes and before an export starts,
    // so the gate holds the first file already.
    HeldExportFlow() { processor().setExportFileWriterForTesting (gate.writer()); }

    ~HeldExportFlow() override
    {
        // An export a failed test left held ends before the gate goes.
        processor().cancelExport();
        // A cancel takes effect only after the current file, and that file may be waiting in the
        // gate. The generous number frees it, so the thread can end while the gate still exists.
        gate.allow (1000);
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (processor().isExportRunning() && juce::Time::getMillisecondCounter() < end)
        {
            runPendingMessages();
            juce::Thread::sleep (1);
        }
    }

    // No file has been let through yet, so the export is certain to be running when this returns.
    // The name gives each export a folder of its own.
    void startHeldExport (const juce::String& name)
    {
        clickExport();
        folder = scratch.getChildFile (name).getChildFile ("kit");
        chooseAndLeaveRunning (folder);
        ASSERT_TRUE (processor().isExportRunning());
    }

    ExportFileGate gate;
    juce::File folder;
};
} // namespace

TEST_F (HeldExportFlow, TheReportPanelCountsTheFilesAndCancelStopsAfterTheCurrentOne)
{
    startHeldExport ("cancelled");
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORTING");
    EXPECT_EQ (report()->getMessage(), "Written 0 of 6 WAV files.\nFolder: kit");
    EXPECT_EQ (buttonTextsOf (report()), std::vector<juce::String> { "CANCEL" });

    // The tick follows the export thread's count.
    gate.allow (2);
    // The wait comes before the tick because the panel copies the count at that moment; an earlier
    // tick could show 0 or 1.
    waitForWritten (2);
    ticks (1);
    EXPECT_EQ (report()->getMessage(), "Written 2 of 6 WAV files.\nFolder: kit");

    // EXPORT while it runs only brings the panel to the front.
    Access::exportButtonClicked (editor());
    EXPECT_EQ (requests.size(), 1u);

    // The third file must already be in the writer when CANCEL is pressed. Otherwise the export
    // could stop after two files, and the result would depend on timing.
    ASSERT_TRUE (gate.waitUntilEntered (3));
    press (report(), "CANCEL");
    ASSERT_NE (report(), nullptr);
    // The panel stays open after CANCEL and still says 2, because the third file is held and not
    // yet written.
    EXPECT_EQ (report()->getMessage(), "Written 2 of 6 WAV files.\nFolder: kit\nStopping after the current file.");
    // One more permit lets the held file finish, which makes 2 + 1 = 3 files. The gate's own count
    // below shows that a fourth was never begun.
    gate.allow (1);
    waitForTheExportToEnd();

    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");
    EXPECT_EQ (report()->getMessage(), "Exported 3 of 6 WAV files.\nFolder: kit\nCancelled\nNew Session clears samples only.");
    EXPECT_EQ (buttonTextsOf (report()), (std::vector<juce::String> { "CLOSE", "NEW SESSION" }));
    EXPECT_EQ (countWavFiles (folder), 3);
    EXPECT_EQ (gate.filesEntered(), 3);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
    EXPECT_EQ (rig.takeCount(), 3);
}

TEST_F (HeldExportFlow, ATakeRecordedDuringTheExportIsNamedInTheReport)
{
    startHeldExport ("meanwhile");
    // Once the first file is in the writer the export has chosen its takes, so the hit recorded
    // next comes too late for it.
    ASSERT_TRUE (gate.waitUntilEntered (1));
    rig.arm();
    rig.recordHits ({ 0.45f });
    // Six permits cover the three original takes; the fourth take would have needed two more
    // files. It is kept in the session and the flag stays set for it.
    gate.allow (6);
    waitForTheExportToEnd();

    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT INCOMPLETE");
    EXPECT_EQ (report()->getMessage(), "Exported 6 of 6 WAV files.\nFolder: kit\n"
                                       "Cells: 3 | Slots: active slots | Left out: 1 take recorded during the export\n"
                                       "New Session clears samples only.");
    EXPECT_EQ (rig.takeCount(), 4);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());
}

TEST_F (HeldExportFlow, QuittingDuringTheExportAsksToWaitOrToStopAndQuit)
{
    struct Case { const char* answer; std::vector<juce::String> callsAtOnce, callsAtTheEnd; const char* reportTitle; };
    // Both answers release the shell at once. Only STOP AND QUIT confirms later, when the export
    // has ended. It comes last because a stopped export does not use all six permits, and spare
    // ones would let a following export run freely.
    const Case cases[] = {
        { "WAIT", { "cancel" }, { "cancel" }, "EXPORT COMPLETE" },
        { "STOP AND QUIT", { "cancel" }, { "cancel", "confirm after the report" }, "EXPORT INCOMPLETE" },
    };
    int round = 0;
    for (const auto& c : cases)
    {
        // Nothing is left unexported: the running export alone makes the shell ask.
        processor().hasUnexportedTakes = false;
        startHeldExport ("quit" + juce::String (round++));
        std::vector<juce::String> calls;
        int quits = 0;
        // The guard gets the processor and a counter in place of the real quit, so the test can
        // see whether it lets the application go.
        QuitGuard guard { { [this] { return &processor(); }, nullptr, [&] { ++quits; } } };
        // The title is read when confirm is called: a quit confirmed before the final report has
        // replaced the progress panel is recorded as early.
        editor().confirmQuit ([&] { calls.push_back (report() != nullptr && report()->getTitle() != "EXPORTING"
                                                         ? "confirm after the report" : "confirm early"); },
                              [&] { calls.push_back ("cancel"); });
        ASSERT_NE (editor().getQuitDialog(), nullptr);
        EXPECT_EQ (editor().getQuitDialog()->getTitle(), "EXPORT RUNNING");
        EXPECT_EQ (editor().getQuitDialog()->getMessage(), "An export is still writing files.\n"
                                                           "Stop it after the current file and quit?");
        EXPECT_EQ (buttonTextsOf (editor().getQuitDialog()), (std::vector<juce::String> { "WAIT", "STOP AND QUIT" }));

        press (editor().getQuitDialog(), c.answer);
        EXPECT_EQ (editor().getQuitDialog(), nullptr);
        EXPECT_EQ (calls, c.callsAtOnce) << c.answer;
        // The gate still holds the first file, so even STOP AND QUIT cannot have ended the export
        // yet.
        EXPECT_TRUE (processor().isExportRunning()) << c.answer;

        // The guard asks for the running export although no take is unexported.
        guard.handleQuitRequest();
        ASSERT_NE (editor().getQuitDialog(), nullptr) << c.answer;
        EXPECT_EQ (editor().getQuitDialog()->getTitle(), "EXPORT RUNNING");
        // WAIT on this second question must not take back an earlier STOP AND QUIT: in that round
        // the confirm is still expected at the end.
        press (editor().getQuitDialog(), "WAIT");
        EXPECT_EQ (quits, 0);

        gate.allow (6);
        waitForTheExportToEnd();
        EXPECT_EQ (calls, c.callsAtTheEnd) << c.answer;
        ASSERT_NE (report(), nullptr);
        EXPECT_EQ (report()->getTitle(), c.reportTitle) << c.answer;
        press (report(), "CLOSE");
    }
}

TEST_F (HeldExportFlow, AnExportThatEndsBeforeTheQuitAnswerWithdrawsTheQuestion)
{
    startHeldExport ("unanswered");
    int confirms = 0, cancels = 0;
    editor().confirmQuit ([&] { ++confirms; }, [&] { ++cancels; });
    ASSERT_NE (editor().getQuitDialog(), nullptr);

    gate.allow (6);
    waitForTheExportToEnd();
    // The question about a running export has lost its subject. It goes away with one cancel, so
    // the shell is not left waiting for an answer, and nothing is confirmed.
    EXPECT_EQ (editor().getQuitDialog(), nullptr);
    EXPECT_EQ (cancels, 1);
    EXPECT_EQ (confirms, 0);
    ASSERT_NE (report(), nullptr);
    EXPECT_EQ (report()->getTitle(), "EXPORT COMPLETE");

    // Later quit questions ask about the takes again, with their own answers.
    processor().hasUnexportedTakes = true;
    editor().confirmQuit ([&] { ++confirms; }, [&] { ++cancels; });
    ASSERT_NE (editor().getQuitDialog(), nullptr);
    EXPECT_EQ (editor().getQuitDialog()->getTitle(), "UNEXPORTED SAMPLES");
    // CLOSE calls cancel and then confirm, which raises the counts from 1 and 0 to 2 and 1. Higher
    // numbers would mean that the callbacks of the withdrawn question were still in use.
    press (editor().getQuitDialog(), "CLOSE");
    EXPECT_EQ (cancels, 2);
    EXPECT_EQ (confirms, 1);
}
