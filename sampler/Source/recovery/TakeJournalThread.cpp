// The journal's own thread: making its session folder, offering a leftover
// journal, serving RECOVER and DISCARD, and keeping the journal equal to the
// processor's takes.
#include "TakeJournal.h"
#include "FileReplacer.h"
#include "JournalTakeFiles.h"

namespace zolvadeck::recovery
{
namespace
{
// The longest pause between passes; notify() ends it early.
constexpr int pollIntervalMs = 40;
const juce::String offPrefix ("Crash recovery is off: ");
} // namespace

// Runs until the thread is told to exit. Requests are served even when journaling is off, so an
// old journal can still be recovered or discarded.
void TakeJournal::run()
{
    if (openOwnFolder())
        offerLeftover();

    while (! threadShouldExit())
    {
        serveRequest();
        if (! off)
            syncIfChanged();
        // Counts passes that wrote nothing as well; waitUntilWritten relies on this to know that
        // the thread has looked again.
        ++passesDone;
        wait (pollIntervalMs);
    }
}

// Returns true only with the folder made and locked. On failure it makes the offer itself, so
// run() must not make it again.
bool TakeJournal::openOwnFolder()
{
    if (const auto created = ownFolder.createDirectory(); created.failed())
    {
        turnOff (created.getErrorMessage().isNotEmpty() ? created.getErrorMessage()
                                                        : "cannot create " + ownFolder.getFullPathName());
        // Journals left behind can still be offered.
        offerLeftover();
        return false;
    }

    juce::String reason;
    ownLock = JournalFolderLock::tryToLock (ownFolder, &reason);
    if (ownLock == nullptr)
    {
        turnOff ("cannot lock " + ownFolder.getFullPathName() + " (" + reason + ")");
        offerLeftover();
        return false;
    }
    return true;
}

void TakeJournal::offerLeftover()
{
    // The scan reads the disk, so it finishes before the mutex is taken; the message thread takes
    // the same mutex to collect notices.
    auto scan = scanForLeftoverJournals (recoveryFolder, ownFolder);
    const std::lock_guard<std::mutex> lock (mutex);
    notices.addArray (scan.refusals);
    if (scan.newest == nullptr)
        return;

    // Described before the move below, which leaves scan.newest null.
    offer = describeOffer (*scan.newest);
    leftover = std::move (scan.newest);
}

void TakeJournal::serveRequest()
{
    Request asked;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Taking and clearing in one step serves a request once. A second answer given before this
        // point replaces the first.
        asked = std::exchange (request, Request::none);
    }

    if (asked == Request::recover)
        loadLeftover();
    else if (asked == Request::discard)
        discardLeftover();
    // Called on each pass, because the conditions for removal are met some time after the recover
    // request.
    removeLeftoverOnceJournaled();
}

void TakeJournal::loadLeftover()
{
    if (leftover == nullptr)
        return;

    // Loaded without the mutex, as reading the audio can take long. The leftover keeps its lock
    // afterwards, until the old folder is removed.
    auto session = loadLeftoverJournal (*leftover);
    leftoverAwaitsRemoval = true;
    const std::lock_guard<std::mutex> lock (mutex);
    recovered = std::move (session);
}

void TakeJournal::discardLeftover()
{
    if (leftover == nullptr)
        return;

    // Copied first, since getFolder() asks the lock, which reset() destroys.
    const auto folder = leftover->getFolder();
    const auto gone = systemHasTrash() ? folder.moveToTrash() : folder.deleteRecursively (false);
    // Let go even when removal failed, so a further discard in this run does nothing.
    leftover.reset();
    if (! gone)
        post ("The crash recovery journal could not be removed: " + folder.getFullPathName());
}

// The old journal goes only once this one holds the takes it gave back, so
// a crash in between still leaves one of the two.
void TakeJournal::removeLeftoverOnceJournaled()
{
    if (! leftoverAwaitsRemoval)
        return;

    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! restoredReported)
            return;
    }

    // Journaling is off: this journal holds nothing, so the old one stays.
    if (off)
        return;

    // The message thread captures the restored settings before it reports the restore, so the
    // state compared here already includes them.
    if (! holdsLatest (processor.takesChangeCount.load(), processor.hasUnexportedTakes.load(), latestStateCopy()))
        return;   // the restored takes or settings are not yet written

    const auto folder = leftover->getFolder();
    leftover.reset();
    folder.deleteRecursively (false);
    // Cleared because leftover is now null, and another pass through this function would
    // dereference it.
    leftoverAwaitsRemoval = false;
}

void TakeJournal::syncIfChanged()
{
    // Read before the takes are copied. If the count goes from 7 to 8 during the pass, 7 is
    // remembered and the next pass syncs again.
    const auto changeCount = processor.takesChangeCount.load();
    const auto unexported = processor.hasUnexportedTakes.load();
    const auto state = latestStateCopy();
    if (holdsLatest (changeCount, unexported, state))
        return;

    const auto started = juce::Time::getMillisecondCounterHiRes();
    if (unexported)
    {
        std::vector<Processor::Take> takes;
        {
            // Held only for copying the list, so the processor does not wait for the disk.
            const std::lock_guard<std::mutex> lock (processor.takesMutex);
            takes = processor.takes;
        }
        // What was last seen stays unchanged, so an unfinished pass does not count as holding the
        // latest takes.
        if (! sync (takes, state))
            return;
    }
    else
    {
        emptyOwnJournal();
    }

    // Makes the very first pass run even if the counters still equal their initial values.
    everSynced = true;
    seenChangeCount = changeCount;
    seenUnexported = unexported;
    seenState = state;

    // The pass itself was completed and is recorded; only later ones are stopped.
    if (juce::Time::getMillisecondCounterHiRes() - started > slowPassLimitMs)
        turnOff ("the recovery folder is too slow (" + recoveryFolder.getFullPathName() + ")");
}

bool TakeJournal::holdsLatest (juce::uint32 changeCount, bool unexported, const juce::String& state) const
{
    return everSynced && changeCount == seenChangeCount && unexported == seenUnexported && state == seenState;
}

juce::String TakeJournal::latestStateCopy() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return latestState;
}

// Writes files for new takes, then the index, then deletes what is no longer named. With A and B
// written and B and C in the session, B is kept, C is written, the index lists B and C, and A's
// files go last.
bool TakeJournal::sync (const std::vector<Processor::Take>& takes, const juce::String& stateText)
{
    JournalIndex index;
    index.savedAtMs = juce::Time::currentTimeMillis();
    index.state = juce::parseXML (stateText);
    std::map<const juce::AudioBuffer<float>*, WrittenTake> kept;

    for (const auto& take : takes)
    {
        if (take.audio == nullptr)
            continue;
        // Audio is recognised by its address, so a take already written costs no further audio
        // writes.
        auto found = written.find (take.audio.get());
        if (found == written.end())
        {
            // The number only rises during a run, so a new take does not overwrite the files of an
            // earlier one.
            WrittenTake entry { take.audio, JournalTake::describing (take, "t" + juce::String (++takesJournaled)) };
            std::function<void()> hold;
            if (holdInTake == takesJournaled)
                hold = [this] { holdForTesting(); };
            if (const auto result = writeTakeFiles (ownFolder, entry.entry, *take.audio, hold); result.failed())
            {
                turnOff (result.getErrorMessage());
                return false;
            }
            found = written.emplace (take.audio.get(), std::move (entry)).first;
        }
        index.takes.push_back (found->second.entry);
        // Moves the node over, so whatever remains in written after the loop belongs to takes that
        // have left the session. The entry must be copied into the index first, as found no longer
        // belongs to written afterwards.
        kept.insert (written.extract (found));
        // Leaving here keeps the previous index on disk, along with the files it names.
        if (threadShouldExit())
            return false;
    }

    const auto indexText = writeIndexText (index);
    const auto indexWritten = replaceFileWith (ownFolder.getChildFile (indexFileName), Replacement::durable,
                                               [&] (juce::OutputStream& out)
                                               { return out.writeText (indexText, false, false, "\n"); });
    if (indexWritten.failed())
    {
        turnOff (indexWritten.getErrorMessage());
        return false;
    }
    journalEmpty = false;

    // Files of takes gone from the session go only once the index no longer names them.
    for (const auto& [audio, gone] : written)
        removeTakeFiles (ownFolder, gone.entry);
    written = std::move (kept);
    return true;
}

// endCleanly also calls this from outside the thread, but only after stopping it, so the writer's
// fields still have a single user.
void TakeJournal::emptyOwnJournal()
{
    if (journalEmpty && written.empty())
        return;

    // The index first: without it the folder holds nothing to offer.
    ownFolder.getChildFile (indexFileName).deleteFile();
    for (const auto& [audio, entry] : written)
        removeTakeFiles (ownFolder, entry.entry);
    written.clear();
    journalEmpty = true;
}

// Only the first reason is posted, and nothing turns journaling on again. Files already written
// stay in place.
void TakeJournal::turnOff (const juce::String& reason)
{
    if (off)
        return;
    off = true;
    post (offPrefix + reason);
}

void TakeJournal::post (const juce::String& notice)
{
    // The mutex is not recursive, so callers must not hold it.
    const std::lock_guard<std::mutex> lock (mutex);
    notices.add (notice);
}

void TakeJournal::holdForTesting()
{
    // Once exit is requested, control returns to writeFloatWav, which then writes the second half.
    while (! threadShouldExit())
        wait (100);
}
} // namespace zolvadeck::recovery
