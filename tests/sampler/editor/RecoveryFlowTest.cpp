// The RECOVER TAKES question as the user meets it at start, after a program
// with unexported takes was killed: its text, Return, and each answer.
#include "DialogGeometry.h"
#include "EditorResources.h"
#include "EditorRig.h"
#include "ScratchFolder.h"
#include "TakeJournal.h"

namespace
{
namespace recovery = zolvadeck::recovery;

// Two takes of slot 1 (renamed "Snare") left by a program that was killed.
class RecoveryFlow : public EditorRig
{
protected:
    // Makes the leftover journal in three steps: record takes here and copy them, clear this
    // processor, then let a second processor write the copies to disk. That one is destroyed
    // without endRecoveryJournalCleanly, which is what leaves its session to be found.
    RecoveryFlow()
    {
        // Different levels let a later comparison tell the two takes apart.
        recordTakes ({ 0.4f, 0.8f });
        {
            // The mutex guards the list during the copy, and the inner block releases it before
            // clearAllTakes runs.
            const std::lock_guard<std::mutex> lock (processor().takesMutex);
            recorded = processor().takes;
        }
        // Starts the tests from zero takes, so a later count of 2 can come only from recovery.
        processor().clearAllTakes();

        Processor killed;
        killed.setSlotName (0, "Snare");
        killed.startRecoveryJournal (root());
        killed.restoreRecoveredTakes (recorded);
        // Has to finish before `killed` goes out of scope at the end of this constructor, or the
        // journal might be incomplete.
        EXPECT_TRUE (killed.getRecoveryJournal()->waitUntilWritten (10000));
    }

    juce::File root() const { return home.child ("Recovery"); }
    // Looks at direct children only, and includes this processor's own session once its journal
    // has started.
    juce::Array<juce::File> sessions() const { return root().findChildFiles (juce::File::findDirectories, false, "session-*"); }

    // Starts this program's journal and ticks until the question is up.
    Access::ChoiceDialog* startAndWaitForQuestion()
    {
        processor().startRecoveryJournal (root());
        // Gives up after 2000 rounds of 2 ms sleeps, at least 4 seconds, and then returns null, so
        // callers assert on the result first.
        for (int i = 0; i < 2000 && Access::recoveryDialog (editor()) == nullptr; ++i)
        {
            ticks (1);
            juce::Thread::sleep (2);
        }
        return Access::recoveryDialog (editor());
    }

    // Also runs pending messages in each round, which the wait above does not. The condition is
    // checked once more at the end, so success in the last round counts.
    bool tickUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && ! done(); ++i)
        {
            runPendingMessages();
            ticks (1);
            juce::Thread::sleep (2);
        }
        return done();
    }

    ScratchFolder home { true };
    // The reference for the recovered audio, and the source for a second leftover journal in the
    // discard test.
    std::vector<Processor::Take> recorded;
};
} // namespace

TEST_F (RecoveryFlow, ReturnRecoversTheTakesAndTheSlotsAsTheyWere)
{
    auto* question = startAndWaitForQuestion();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "RECOVER TAKES");
    EXPECT_TRUE (question->getMessage().startsWith ("2 takes from ")) << question->getMessage();
    // Each line fits the panel at the dialogs' own text size, so none is drawn shrunk.
    namespace geometry = zolvadeck::dialog;
    const auto messageWidth = (float) geometry::contentBounds (
        geometry::panelBounds (700, 304, geometry::choicePanel, 1.0f), 1.0f).getWidth();
    for (const auto& line : juce::StringArray::fromLines (question->getMessage()))
        EXPECT_LE (zolvadeck::resources::editorFont (10.2f, true).getStringWidthFloat (line), messageWidth) << line;
    EXPECT_EQ (buttonTextsOf (question), (std::vector<juce::String> { "DISCARD", "RECOVER" }));
    EXPECT_FALSE (question->keyPressed (juce::KeyPress ('x')));   // other keys do nothing
    // Gives a close that was only queued the chance to happen before the dialog is looked up
    // again.
    runPendingMessages();
    EXPECT_EQ (Access::recoveryDialog (editor()), question);

    EXPECT_TRUE (question->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The takes may arrive over several ticks after the key press, so the count is polled.
    ASSERT_TRUE (tickUntil ([&] { return rig.takeCount() == 2; }));
    EXPECT_EQ (Access::recoveryDialog (editor()), nullptr);
    EXPECT_TRUE (processor().hasUnexportedTakes.load());   // the quit guard asks again
    // This processor's slot was not renamed here, so the name must have come from the journal.
    EXPECT_EQ (processor().slots[0].name, "Snare");
    // Equal levels at the same index show that the order was kept as well as the audio of channel
    // 0.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (rig.take (i).audio->getRMSLevel (0, 0, rig.take (i).getNumSamples()),
                   recorded[(size_t) i].audio->getRMSLevel (0, 0, recorded[(size_t) i].getNumSamples()));
    EXPECT_TRUE (tickUntil ([&] { return sessions().size() == 1; }));   // the old journal went
}

TEST_F (RecoveryFlow, DiscardMovesTheJournalToTheTrashOrDeletesItAfterASecondQuestion)
{
    // The order of the rounds matters: the first uses up the journal from the constructor, and the
    // second has to build its own.
    for (const bool hasTrash : { true, false })
    {
        const auto trash = home.child (".local/share/Trash/files");
        if (hasTrash)
            ASSERT_TRUE (trash.createDirectory().wasOk());
        else
            home.child (".local").deleteRecursively();

        if (! hasTrash)
        {
            // Put back a killed journal (the first round discarded it).
            Processor killed;
            killed.startRecoveryJournal (root());
            killed.restoreRecoveredTakes (recorded);
            ASSERT_TRUE (killed.getRecoveryJournal()->waitUntilWritten (10000));
            // Ends the session this processor opened in the first round, so that the next start
            // leaves two folders: its new one and the killed one.
            processor().endRecoveryJournalCleanly();
        }

        auto* question = startAndWaitForQuestion();
        ASSERT_NE (question, nullptr) << hasTrash;
        // The directory order is not fixed, so this takes whichever of the two is not this
        // processor's own: index 1 if the first is, otherwise 0.
        const auto killedFolder = sessions()[sessions()[0] == processor().getRecoveryJournal()->getOwnFolder() ? 1 : 0];
        // Calling onClick directly runs the answer at once; the pending messages then let the
        // dialogs change.
        buttonNamed (question, "DISCARD")->onClick();
        runPendingMessages();

        if (! hasTrash)
        {
            // Looked up again because `question` points to the first dialog, which this one has
            // replaced. The later steps do the same after each answer.
            auto* second = Access::recoveryDialog (editor());
            ASSERT_NE (second, nullptr);
            EXPECT_EQ (second->getTitle(), "DISCARD TAKES");
            EXPECT_EQ (buttonTextsOf (second), (std::vector<juce::String> { "CANCEL", "DELETE" }));
            buttonNamed (second, "CANCEL")->onClick();   // back to the first question
            runPendingMessages();
            ASSERT_NE (Access::recoveryDialog (editor()), nullptr);
            EXPECT_EQ (Access::recoveryDialog (editor())->getTitle(), "RECOVER TAKES");
            buttonNamed (Access::recoveryDialog (editor()), "DISCARD")->onClick();
            runPendingMessages();
            buttonNamed (Access::recoveryDialog (editor()), "DELETE")->onClick();
            runPendingMessages();
        }

        EXPECT_EQ (Access::recoveryDialog (editor()), nullptr) << hasTrash;
        // The folder may go some time after the answer, so its absence is polled.
        EXPECT_TRUE (tickUntil ([&] { return ! killedFolder.exists(); })) << hasTrash;
        // One folder in the first round. In the second, .local was deleted beforehand, so 0 also
        // shows that discarding did not create a trash.
        EXPECT_EQ (trash.findChildFiles (juce::File::findDirectories, false).size(), hasTrash ? 1 : 0);
        EXPECT_EQ (rig.takeCount(), 0);
        // Discarded takes leave nothing for the quit guard to ask about.
        EXPECT_FALSE (processor().hasUnexportedTakes.load());
    }
}

TEST_F (RecoveryFlow, AJournalThatCannotBeWrittenSaysSoOnceAndRecordingGoesOn)
{
    // A regular file cannot have children, so a journal folder below it cannot be created.
    const auto blocker = home.child ("a-file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    processor().startRecoveryJournal (blocker.getChildFile ("Recovery"));
    recordTakes ({ 0.5f });

    ASSERT_TRUE (tickUntil ([&] { return Access::recoveryNoticeDialog (editor()) != nullptr; }));
    auto* notice = Access::recoveryNoticeDialog (editor());
    EXPECT_EQ (notice->getTitle(), "CRASH RECOVERY");
    EXPECT_TRUE (notice->getMessage().startsWith ("Crash recovery is off: ")) << notice->getMessage();
    EXPECT_EQ (buttonTextsOf (notice), (std::vector<juce::String> { "CLOSE" }));
    buttonNamed (notice, "CLOSE")->onClick();
    recordTakes ({ 0.7f });
    // Gives a second notice time to appear after another recording.
    ticks (30);
    EXPECT_EQ (Access::recoveryNoticeDialog (editor()), nullptr);   // once only
    // The constructor cleared its own takes, so these are the 0.5 and 0.7 recordings, both kept
    // without a journal.
    EXPECT_EQ (rig.takeCount(), 2);
}
