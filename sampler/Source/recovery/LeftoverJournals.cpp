/*
 * Searches the recovery folder for journals whose lock can be taken, picks the most recently saved
 * one and turns it back into takes. A scan locks and reads each candidate's index, but checks
 * audio files only for the winner. The lock travels inside the LeftoverJournal, so the folder
 * stays claimed from the scan through the offer and the loading. Damaged takes are carried as
 * positions counted from 1 and are left out of the recovered session.
 */
#include "LeftoverJournals.h"
#include "JournalTakeFiles.h"

namespace zolvadeck::recovery
{
namespace
{
bool isSessionFolder (const juce::File& folder)
{
    // isDirectory follows links, so a link to a directory has to be ruled out separately.
    return folder.getFileName().startsWith (sessionPrefix) && folder.isDirectory() && ! folder.isSymbolicLink();
}

std::unique_ptr<LeftoverJournal> inspect (const juce::File& folder, juce::StringArray& refusals)
{
    // The lock comes before the index is read, so a running program that holds its folder's lock
    // cannot have its journal read or deleted here.
    auto lock = JournalFolderLock::tryToLock (folder);
    if (lock == nullptr)
        return nullptr;   // its program still runs (or the folder is not ours to lock)

    auto journal = std::make_unique<LeftoverJournal>();
    // This text serves the linked case, where readIndex is not called to supply a reason.
    juce::String reason = "the index is a link";
    const auto indexFile = folder.getChildFile (indexFileName);
    // Nothing outside the recovery folder is read: a linked index is refused.
    const auto verdict = indexFile.isSymbolicLink() ? IndexVerdict::refused
                                                    : readIndex (indexFile, journal->index, reason);

    if (verdict == IndexVerdict::newer || verdict == IndexVerdict::refused)
    {
        refusals.add ("A crash recovery journal was left in place (" + reason + "): " + folder.getFullPathName());
        return nullptr;
    }

    if (verdict == IndexVerdict::absent || journal->index.takes.empty())
    {
        // Still under the lock. The false argument keeps the deletion from following links out of
        // the folder.
        folder.deleteRecursively (false);
        return nullptr;
    }

    journal->lock = std::move (lock);
    return journal;
}

// Only the journal offered has its take files opened: the others wait for a later start.
void findDamagedTakes (LeftoverJournal& journal)
{
    for (int i = 0; i < (int) journal.index.takes.size(); ++i)
        if (! takeFilesAreWhole (journal.getFolder(), journal.index.takes[(size_t) i]))
            journal.damagedTakes.add (i + 1);
}
} // namespace

LeftoverScan scanForLeftoverJournals (const juce::File& recoveryFolder, const juce::File& ownFolder)
{
    LeftoverScan scan;
    if (recoveryFolder.isSymbolicLink() || ! recoveryFolder.isDirectory())
        return scan;

    auto folders = recoveryFolder.findChildFiles (juce::File::findDirectories, false, juce::String (sessionPrefix) + "*",
                                                  juce::File::FollowSymlinks::no);
    // Listing order depends on the file system; sorting fixes which folders fall within the limit
    // and which of two equal save times wins.
    folders.sort();
    int looked = 0;

    for (const auto& folder : folders)
    {
        if (folder == ownFolder || ! isSessionFolder (folder))
            continue;
        // Only foreign session folders count: 64 are inspected and the 65th ends the loop.
        if (++looked > maxSessionFolders)
            break;

        auto journal = inspect (folder, scan.refusals);
        // The comparison is strict, so the first of two equal times stays. A journal that loses is
        // destroyed here, but its folder remains on disk.
        if (journal != nullptr && (scan.newest == nullptr || journal->index.savedAtMs > scan.newest->index.savedAtMs))
            scan.newest = std::move (journal);
    }

    if (scan.newest != nullptr)
        findDamagedTakes (*scan.newest);
    return scan;
}

RecoveryOffer describeOffer (const LeftoverJournal& journal)
{
    return { journal.countWholeTakes(), journal.index.savedAtMs, journal.damagedTakes };
}

RecoveredSession loadLeftoverJournal (LeftoverJournal& journal)
{
    RecoveredSession session;
    // The state moves out of the journal, so a second load would return the takes without it.
    session.state = std::move (journal.index.state);
    const auto folder = journal.getFolder();
    for (int i = 0; i < (int) journal.index.takes.size(); ++i)
    {
        const auto& entry = journal.index.takes[(size_t) i];
        // Takes already known as damaged are not opened again. One that has become unreadable
        // since the scan joins the list here, which may therefore grow longer than the one
        // offered.
        auto audio = journal.damagedTakes.contains (i + 1) ? nullptr : readTakeAudio (folder, entry);
        if (audio == nullptr)
        {
            session.damagedTakes.add (i + 1);
            continue;
        }
        auto take = entry.withoutAudio();
        take.audio = std::move (audio);
        session.takes.push_back (std::move (take));
    }
    return session;
}

juce::String describeTakes (const juce::Array<int>& positions)
{
    juce::StringArray names;
    for (auto position : positions)
        names.add ("take " + juce::String (position));
    return names.joinIntoString (", ");
}
} // namespace zolvadeck::recovery
