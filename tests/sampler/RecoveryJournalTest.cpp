/*
 * Follows the recovery journal from a stored take to its return in a later program. A Program
 * stores takes, its journal writes them to a session folder, and its destruction stands for a
 * crash. The next Program on the same root waits for the offer, recovers, puts the takes back into
 * its processor and calls recoveredTakesRestored, after which the old folder may go. A folder
 * whose lock is still held belongs to a running program and is not offered. The journal works in
 * the background, so the tests wait for it before they look at files, offers or notices.
 */
#include "SamplerRig.h"
#include "JournalFolderLock.h"
#include "JournalTakeFiles.h"
#include "TakeJournal.h"

#include <csignal>
#include <sys/resource.h>

namespace
{
using namespace zolvadeck::recovery;
using Processor = TovaruautosamplerAudioProcessor;

// Emptied first, as a session left by an earlier run would be offered like one of a crashed
// program.
juce::File journalScratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile ("recovery-journal").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Asks every 2 ms until the condition holds or the time is up, then once more, so that a condition
// met during the last sleep still counts. The condition may run many times and may have effects,
// as in recoverAll, where it takes the session out.
template <typename Condition>
bool waitForJournal (Condition condition, int timeoutMs = 10000)
{
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs; juce::Time::getMillisecondCounter() < end;)
    {
        if (condition())
            return true;
        juce::Thread::sleep (2);
    }
    return condition();
}

// A take of three channels: slot 0 stereo on channels 0-1, slot 2 mono on channel 2.
Processor::Take makeTake (int seed, int frames = 4000)
{
    // The seed fixes the samples and also goes into a name and two peaks, so mixed-up takes are
    // noticed. Seed 2 gives "Snare 2", a snare peak of 0.27 and a lead peak of 0.502.
    auto audio = std::make_shared<juce::AudioBuffer<float>> (3, frames);
    juce::Random random (seed);
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < frames; ++i)
            audio->setSample (ch, i, random.nextFloat() - 0.5f);

    Processor::Take take;
    take.audio = audio;
    take.slotNames = { "Kick", "", "Snare " + juce::String (seed), "", "" };
    // A start of -1 with a count of 0 marks a slot that has no audio in this take.
    take.slotStartChannel = { 0, -1, 2, -1, -1 };
    take.slotNumChannels = { 2, 0, 1, 0, 0 };
    take.slotPeak = { 0.5f, 0.0f, 0.25f + (float) seed * 0.01f, 0.0f, 0.0f };
    take.slotRms = { 0.125f, 0.0f, 0.0625f, 0.0f, 0.0f };
    take.leadPeak = 0.5f + (float) seed * 0.001f;
    take.leadRms = 0.1f;
    take.sampleRate = 48000.0;
    return take;
}

// Copies the list under its mutex, because the processor may be adding to it from another thread.
// The copies share the audio buffers with the processor's takes.
std::vector<Processor::Take> takesOf (Processor& processor)
{
    const std::lock_guard<std::mutex> lock (processor.takesMutex);
    return processor.takes;
}

// Compares without tolerance, since recovery must change nothing. A failed ASSERT leaves only this
// helper, not the test that called it.
void expectSameTakes (const std::vector<Processor::Take>& actual, const std::vector<Processor::Take>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];
        EXPECT_EQ (a.slotNames, e.slotNames) << i;
        EXPECT_EQ (a.slotStartChannel, e.slotStartChannel) << i;
        EXPECT_EQ (a.slotNumChannels, e.slotNumChannels) << i;
        EXPECT_EQ (a.slotPeak, e.slotPeak) << i;
        EXPECT_EQ (a.slotRms, e.slotRms) << i;
        EXPECT_EQ (a.leadPeak, e.leadPeak) << i;
        EXPECT_EQ (a.leadRms, e.leadRms) << i;
        EXPECT_EQ (a.sampleRate, e.sampleRate) << i;
        ASSERT_EQ (a.getNumSamples(), e.getNumSamples()) << i;
        // Goes by the slots and not by the channels of the buffer, so audio that no slot refers to
        // is not compared. For makeTake these are channels 0 and 1 through slot 0 and channel 2
        // through slot 2.
        for (int slot = 0; slot < Processor::numSlots; ++slot)
            for (int k = 0; k < e.slotNumChannels[(size_t) slot]; ++k)
            {
                const auto ch = e.slotStartChannel[(size_t) slot] + k;
                EXPECT_EQ (std::memcmp (a.audio->getReadPointer (ch), e.audio->getReadPointer (ch),
                                        sizeof (float) * (size_t) e.getNumSamples()), 0) << i << " channel " << ch;
            }
    }
}

// A running program: a processor with its journal.
struct Program
{
    // The folder is remembered here because the journal can no longer be asked for it after
    // crash().
    explicit Program (const juce::File& recoveryFolder) : processor (std::make_unique<Processor>())
    {
        processor->startRecoveryJournal (recoveryFolder);
        ownFolder = journal().getOwnFolder();
    }

    // Only valid while the processor has a journal: neither after crash() nor after a clean end.
    TakeJournal& journal() { return *processor->getRecoveryJournal(); }

    // Adds to the takes already there and returns once the journal has dealt with them. The wait
    // also succeeds when the journal has turned itself off, which the tests of an unwritable
    // folder and a full disk rely on.
    void store (std::vector<Processor::Take> takes)
    {
        processor->restoreRecoveredTakes (std::move (takes));
        EXPECT_TRUE (journal().waitUntilWritten (10000));
    }

    // The program dies without a clean end: its lock goes, its files stay.
    void crash() { processor = nullptr; }

    // The wait comes first, so an empty result means that there is nothing to offer and not that
    // the search is still going on.
    std::optional<RecoveryOffer> waitForOffer()
    {
        EXPECT_TRUE (journal().waitUntilWritten (10000));
        return journal().takeOffer();
    }

    // recover() only starts the work, and the result is polled for. If none comes in time, the
    // test gets an empty session, so its own checks fail and nothing empty is dereferenced.
    RecoveredSession recoverAll()
    {
        journal().recover();
        std::optional<RecoveredSession> session;
        EXPECT_TRUE (waitForJournal ([&] { return (session = journal().takeRecovered()).has_value(); }));
        return session.has_value() ? std::move (*session) : RecoveredSession {};
    }

    // Declared before the processor, so that JUCE is up before the processor is built and is shut
    // down only after it is gone.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<Processor> processor;
    juce::File ownFolder;
};

// A program that stored the takes and is then killed by the caller.
std::unique_ptr<Program> crashedProgramWith (const juce::File& recoveryFolder, std::vector<Processor::Take> takes)
{
    // Still running when it is returned, so a test can damage files or store more takes first. The
    // crash comes when the caller lets the pointer go.
    auto program = std::make_unique<Program> (recoveryFolder);
    program->store (std::move (takes));
    return program;
}

// Sorted, because a folder is listed in no fixed order.
juce::Array<juce::File> sessionFolders (const juce::File& recoveryFolder)
{
    auto folders = recoveryFolder.findChildFiles (juce::File::findDirectories, false, "session-*");
    folders.sort();
    return folders;
}
} // namespace

TEST (RecoveryJournal, TakesOfAKilledProgramComeBackExactlyAndMoveIntoTheNewJournal)
{
    const auto root = journalScratchFolder ("killed");
    std::vector<Processor::Take> stored;
    {
        // One take as the device thread stores it, then two more.
        SamplerRig rig (48000.0);
        rig.processor.startRecoveryJournal (root);
        rig.learnSilence();
        rig.arm();
        rig.recordHits ({ 0.6f });
        ASSERT_EQ (rig.takeCount(), 1);
        // One take has 100 frames and the other 4000, so takes of different lengths share a
        // journal.
        rig.processor.restoreRecoveredTakes ({ makeTake (2, 100), makeTake (3) });
        // The expected takes come from the processor, as the recorded one is not known beforehand.
        stored = takesOf (rig.processor);
        ASSERT_TRUE (rig.processor.getRecoveryJournal()->waitUntilWritten (10000));
        // The rig goes without a clean end, as a killed program does.
    }

    Program next (root);
    const auto offer = next.waitForOffer();
    ASSERT_TRUE (offer.has_value());
    EXPECT_EQ (offer->wholeTakes, 3);
    EXPECT_TRUE (offer->damagedTakes.isEmpty());
    EXPECT_GT (offer->savedAtMs, juce::Time::currentTimeMillis() - 60000);

    auto session = next.recoverAll();
    ASSERT_NE (session.state, nullptr);
    expectSameTakes (session.takes, stored);

    // The crashed session and the new program's own. Recovering alone must not remove the old
    // folder, since the takes are not yet in the new journal.
    ASSERT_EQ (sessionFolders (root).size(), 2);
    next.processor->restoreRecoveredTakes (std::move (session.takes));
    // Tells the journal that the processor holds the takes again. The old folder goes in the
    // background after that, hence the wait below.
    next.journal().recoveredTakesRestored();
    // If this were false, the journal would count the session as finished, as after a complete
    // export, and a second crash would lose the takes.
    EXPECT_TRUE (next.processor->hasUnexportedTakes.load());
    ASSERT_TRUE (waitForJournal ([&] { return sessionFolders (root).size() == 1; }));
    EXPECT_EQ (sessionFolders (root)[0], next.ownFolder);

    // The new journal holds them now: a second crash gives them back again.
    next.crash();
    Program third (root);
    ASSERT_TRUE (third.waitForOffer().has_value());
    expectSameTakes (third.recoverAll().takes, stored);
}

// The old journal goes only once the new one holds the restored settings too,
// not only the takes: a crash right after the restore gives back both.
TEST (RecoveryJournal, TheRestoredSettingsAreJournaledBeforeTheOldJournalGoes)
{
    const auto root = journalScratchFolder ("settings");
    const std::vector<Processor::Take> stored { makeTake (1) };
    {
        Program crashed (root);
        crashed.processor->setRetriggerMs (321);
        // Hands over the changed setting before the take is stored, so that the wait in store
        // covers both.
        crashed.journal().captureState();
        crashed.store (stored);
    }

    Program next (root);
    ASSERT_TRUE (next.waitForOffer().has_value());
    auto session = next.recoverAll();
    ASSERT_NE (session.state, nullptr);
    // As the editor puts a recovered session back.
    next.processor->restoreStateFromXml (*session.state);
    next.processor->restoreRecoveredTakes (std::move (session.takes));
    // Nobody calls captureState on the new program here, so its journal has to pick up the 321
    // itself before the old folder goes.
    next.journal().recoveredTakesRestored();
    ASSERT_TRUE (waitForJournal ([&] { return sessionFolders (root).size() == 1; }));

    next.crash();
    Program third (root);
    ASSERT_TRUE (third.waitForOffer().has_value());
    const auto again = third.recoverAll();
    ASSERT_NE (again.state, nullptr);
    EXPECT_EQ (again.state->getIntAttribute ("retriggerMs"), 321);
    expectSameTakes (again.takes, stored);
}

TEST (RecoveryJournal, DamagedTakesAreNamedAndEveryWholeTakeComesBack)
{
    const auto root = journalScratchFolder ("damaged");
    const std::vector<Processor::Take> stored { makeTake (1), makeTake (2), makeTake (3), makeTake (4) };
    {
        auto crashed = crashedProgramWith (root, stored);
        const auto folder = crashed->ownFolder;
        // Take 2 cut short, take 4 lost a slot's file; and a file left half written by a kill.
        const auto cut = folder.getChildFile ("t2-s2.wav");
        // Files are named by take number from 1 and slot number from 0, so t2-s2.wav is the snare
        // of the second take.
        ASSERT_EQ (::truncate (cut.getFullPathName().toRawUTF8(), cut.getSize() / 2), 0);
        ASSERT_TRUE (folder.getChildFile ("t4-s0.wav").deleteFile());
        // No take 5 was stored, so this leftover must not show up as a damaged take.
        ASSERT_TRUE (folder.getChildFile (".t5-s0.wav.1234.part").replaceWithText ("RIFF"));
    }

    Program next (root);
    const auto offer = next.waitForOffer();
    ASSERT_TRUE (offer.has_value());
    EXPECT_EQ (offer->wholeTakes, 2);
    EXPECT_EQ (offer->damagedTakes, juce::Array<int> ({ 2, 4 }));
    EXPECT_EQ (describeTakes (offer->damagedTakes), "take 2, take 4");

    const auto session = next.recoverAll();
    // Takes 1 and 3 in their old order. Take 4 is left out whole although the file of its slot 2
    // is intact.
    expectSameTakes (session.takes, { stored[0], stored[2] });
    EXPECT_EQ (session.damagedTakes, juce::Array<int> ({ 2, 4 }));
}

TEST (RecoveryJournal, TwoProgramsKeepTheirOwnJournalsAndOnlyAGoneOneIsOffered)
{
    const auto root = journalScratchFolder ("two");
    Program first (root);
    first.store ({ makeTake (1) });
    Program second (root);
    second.store ({ makeTake (2), makeTake (3) });

    EXPECT_NE (first.ownFolder, second.ownFolder);
    // Each sees the other's session folder but finds its lock held.
    EXPECT_FALSE (first.waitForOffer().has_value());
    EXPECT_FALSE (second.waitForOffer().has_value());

    // Both run: a third start offers nothing and changes nothing.
    {
        Program third (root);
        EXPECT_FALSE (third.waitForOffer().has_value());
        // A program has a session folder even without takes. The clean end removes it; otherwise
        // three folders would be counted below.
        third.processor->endRecoveryJournalCleanly();
    }
    EXPECT_EQ (sessionFolders (root).size(), 2);

    // The second dies: only its journal is offered; the first's lock still holds.
    second.crash();
    Program fourth (root);
    const auto offer = fourth.waitForOffer();
    ASSERT_TRUE (offer.has_value());
    EXPECT_EQ (offer->wholeTakes, 2);
    // A null result means that the lock is held. These programs all live in one process, so the
    // lock must work between two objects of the same process and not just between processes.
    EXPECT_EQ (JournalFolderLock::tryToLock (first.ownFolder), nullptr);
    // Held from the offer on, so that another start cannot offer the same takes a second time.
    EXPECT_EQ (JournalFolderLock::tryToLock (second.ownFolder), nullptr);   // the fourth holds it now
}

TEST (RecoveryJournal, CleanEndsLeaveNothingToRecover)
{
    struct Case
    {
        const char* what;
        std::function<void (Program&)> end;
    };
    // Each way leaves nothing worth recovering. The export case only clears the flag and wakes the
    // journal to look again. The takes have audio in slots 0 and 2 alone, so clearing both empties
    // them.
    const std::vector<Case> cases {
        { "clear", [] (Program& p) { p.processor->clearAllTakes(); } },
        { "export complete", [] (Program& p) { p.processor->hasUnexportedTakes = false; p.journal().wake(); } },
        { "slot cleared of its only audio", [] (Program& p) { p.processor->clearSlotAudio (0); p.processor->clearSlotAudio (2); } },
        { "quit", [] (Program& p) { p.processor->endRecoveryJournalCleanly(); } },
    };

    for (const auto& c : cases)
    {
        const auto root = journalScratchFolder ("clean");
        {
            Program program (root);
            program.store ({ makeTake (1), makeTake (2) });
            // Proves that there was something to remove; without an index the checks below would
            // pass for no reason.
            ASSERT_TRUE (program.ownFolder.getChildFile (indexFileName).existsAsFile()) << c.what;
            c.end (program);
            // After the quit case there is no journal left, and journal() would dereference null.
            if (program.processor->getRecoveryJournal() != nullptr)
                EXPECT_TRUE (program.journal().waitUntilWritten (10000)) << c.what;
        }
        Program next (root);
        EXPECT_FALSE (next.waitForOffer().has_value()) << c.what;
        EXPECT_EQ (sessionFolders (root).size(), 1) << c.what;   // the finished one was removed
    }
}

TEST (RecoveryJournal, FollowsAClearedSlotAndRewritesTheChangedTakes)
{
    const auto root = journalScratchFolder ("slot");
    std::vector<Processor::Take> after;
    {
        auto crashed = crashedProgramWith (root, { makeTake (1), makeTake (2) });
        crashed->processor->clearSlotAudio (2);
        ASSERT_TRUE (crashed->journal().waitUntilWritten (10000));
        // Read after the clear, as the journal has to match what the processor holds now.
        after = takesOf (*crashed->processor);
        // Each take had two files, one for slot 0 and one for slot 2, so four have become two.
        const auto files = crashed->ownFolder.findChildFiles (juce::File::findFiles, false, "*.wav");
        EXPECT_EQ (files.size(), 2);   // only slot 0 of each take is left
    }
    Program next (root);
    ASSERT_TRUE (next.waitForOffer().has_value());
    expectSameTakes (next.recoverAll().takes, after);
}

TEST (RecoveryJournal, AnUnwritableFolderTurnsRecoveryOffOnceAndRecordingGoesOn)
{
    const auto root = journalScratchFolder ("unwritable");
    // A plain file where a parent folder should be stops the journal even when the tests run as
    // root, which a folder without write permission would not.
    const auto blocker = root.getChildFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    Program program (blocker.getChildFile ("Recovery"));
    program.store ({ makeTake (1) });
    // The second store would bring a second notice if the journal tried again.
    program.store ({ makeTake (2) });
    const auto notice = program.journal().takeNotice();
    ASSERT_TRUE (notice.has_value());
    EXPECT_TRUE (notice->startsWith ("Crash recovery is off: ")) << *notice;
    EXPECT_FALSE (program.journal().takeNotice().has_value());
    EXPECT_EQ (takesOf (*program.processor).size(), 2u);
}

TEST (RecoveryJournal, AFullDiskTurnsRecoveryOffOnceAndKeepsWhatWasWritten)
{
    const auto root = journalScratchFolder ("full");
    const std::vector<Processor::Take> stored { makeTake (1), makeTake (2) };
    {
        auto crashed = crashedProgramWith (root, stored);

        // Files may not grow beyond 4 kB now, as on a nearly full disk.
        rlimit original {};
        getrlimit (RLIMIT_FSIZE, &original);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with EFBIG, whose text "File too large" is expected in
        // the notice below.
        const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit small = original;
        small.rlim_cur = 4096;
        setrlimit (RLIMIT_FSIZE, &small);
        // 4000 frames take 32000 bytes for the stereo slot and 16000 for the mono one, both well
        // over 4096. store waits for the journal, so the limit is still in force when it writes.
        crashed->store ({ makeTake (3) });
        // The limit and the handler hold for the whole process. The limit is lifted first, as a
        // large write in between would otherwise kill the tests.
        setrlimit (RLIMIT_FSIZE, &original);
        std::signal (SIGXFSZ, previousHandler);

        // There is room again, but recovery stays off once it has been turned off: this take is
        // not written and brings no second notice.
        crashed->store ({ makeTake (4) });
        EXPECT_EQ (crashed->journal().takeNotice(), std::optional<juce::String> ("Crash recovery is off: File too large"));
        EXPECT_FALSE (crashed->journal().takeNotice().has_value());
        EXPECT_EQ (takesOf (*crashed->processor).size(), 4u);
        // The failed write must take its temporary file with it; their names begin with a dot.
        EXPECT_EQ (crashed->ownFolder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0);
    }

    Program next (root);
    const auto offer = next.waitForOffer();
    ASSERT_TRUE (offer.has_value());
    // Takes 3 and 4 were only in memory. The index still describes the first two, whose files were
    // left alone.
    EXPECT_EQ (offer->wholeTakes, 2);
    expectSameTakes (next.recoverAll().takes, stored);
}

TEST (RecoveryJournal, ASlowDiskTurnsRecoveryOffOnceAndRecordingGoesOn)
{
    const auto root = journalScratchFolder ("slow");
    juce::ScopedJuceInitialiser_GUI juce;
    // Declared before the journal, which refers to it and so has to be destroyed first. The
    // journal is built by hand here to give it a limit of 0.0.
    Processor processor;
    // Any write at all counts as slow here.
    TakeJournal journal (processor, root, 0.0);
    processor.restoreRecoveredTakes ({ makeTake (1) });
    ASSERT_TRUE (journal.waitUntilWritten (10000));
    processor.restoreRecoveredTakes ({ makeTake (2) });
    ASSERT_TRUE (journal.waitUntilWritten (10000));

    const auto notice = journal.takeNotice();
    ASSERT_TRUE (notice.has_value());
    EXPECT_TRUE (notice->startsWith ("Crash recovery is off: the recovery folder is too slow")) << *notice;
    EXPECT_FALSE (journal.takeNotice().has_value());
    EXPECT_EQ (takesOf (processor).size(), 2u);
}

TEST (RecoveryJournal, RefusedJournalsAreLeftInPlaceWithANotice)
{
    const auto root = journalScratchFolder ("refused");
    // The numbers in the folder names set the order in which the notices are expected.
    const auto newer = root.getChildFile ("session-1-a");
    const auto hostile = root.getChildFile ("session-2-b");
    const auto outside = root.getChildFile ("outside.wav");
    ASSERT_TRUE (newer.createDirectory().wasOk() && hostile.createDirectory().wasOk());
    ASSERT_TRUE (newer.getChildFile (indexFileName).replaceWithText ("<ZOLVADECK_RECOVERY version=\"9\" saved=\"1\"/>"));
    ASSERT_TRUE (outside.replaceWithText ("kept"));
    // The rest of this index is well formed, so the stem, which points out of the session folder,
    // is what gets it refused.
    ASSERT_TRUE (hostile.getChildFile (indexFileName).replaceWithText (
        "<ZOLVADECK_RECOVERY version=\"1\" saved=\"1\"><TOVARU_AUTOSAMPLER_STATE/>"
        "<TAKE files=\"../outside\" channels=\"1\" frames=\"1\" rate=\"48000\" leadPeak=\"1\" leadRms=\"1\">"
        "<SLOT index=\"0\" name=\"x\" start=\"0\" count=\"1\" peak=\"1\" rms=\"1\"/></TAKE></ZOLVADECK_RECOVERY>"));
    // An index that is a link to a file elsewhere is refused unread.
    const auto linked = root.getChildFile ("session-3-c");
    ASSERT_TRUE (linked.createDirectory().wasOk());
    ASSERT_TRUE (outside.createSymbolicLink (linked.getChildFile (indexFileName), false));
    // A session folder that is a link to elsewhere is never looked into.
    ASSERT_TRUE (root.getChildFile ("elsewhere").createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile ("elsewhere").createSymbolicLink (root.getChildFile ("session-4-link"), false));

    Program program (root);
    EXPECT_FALSE (program.waitForOffer().has_value());
    juce::StringArray notices;
    // A notice is handed out once, so the loop ends when none is left.
    while (auto notice = program.journal().takeNotice())
        notices.add (*notice);
    // One for each of the first three folders; the linked session folder is passed over without a
    // word.
    ASSERT_EQ (notices.size(), 3) << notices.joinIntoString ("\n");
    EXPECT_TRUE (notices[0].contains ("newer version") && notices[0].contains (newer.getFullPathName()));
    EXPECT_TRUE (notices[1].contains (hostile.getFullPathName()));
    EXPECT_TRUE (notices[2].contains ("link") && notices[2].contains (linked.getFullPathName()));
    EXPECT_TRUE (linked.getChildFile (indexFileName).isSymbolicLink());

    // A refused journal keeps its files, so a program that understands the newer version can still
    // recover them.
    EXPECT_TRUE (newer.getChildFile (indexFileName).existsAsFile());
    EXPECT_TRUE (hostile.getChildFile (indexFileName).existsAsFile());
    EXPECT_EQ (outside.loadFileAsString(), "kept");
    EXPECT_TRUE (root.getChildFile ("elsewhere").isDirectory());
}
