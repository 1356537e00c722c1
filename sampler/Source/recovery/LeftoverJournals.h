#pragma once

#include "JournalFolderLock.h"
#include "JournalIndex.h"

// Journals left by programs that are gone: found in the recovery folder's
// session folders whose lock nobody holds.
namespace zolvadeck::recovery
{
constexpr const char* indexFileName = "index.xml";
constexpr const char* sessionPrefix = "session-";
constexpr int maxSessionFolders = 64;

struct LeftoverJournal
{
    std::unique_ptr<JournalFolderLock> lock;   // held while the journal is offered
    JournalIndex index;
    // Positions (1 = first take stored) of takes whose files are damaged or cut short.
    juce::Array<int> damagedTakes;

    juce::File getFolder() const { return lock != nullptr ? lock->getFolder() : juce::File(); }
    int countWholeTakes() const noexcept { return (int) index.takes.size() - damagedTakes.size(); }
};

struct LeftoverScan
{
    std::unique_ptr<LeftoverJournal> newest;   // the one to offer, or nullptr
    // One line per journal that is refused and left in place.
    juce::StringArray refusals;
};

// Looks at every session folder but ownFolder. Folders of finished sessions
// with nothing to recover are removed; a refused index (newer version,
// damaged, hostile) leaves its folder as it is. Only the newest journal is
// offered; the others wait for a later start. Links are never followed.
LeftoverScan scanForLeftoverJournals (const juce::File& recoveryFolder, const juce::File& ownFolder);

// Names of the damaged takes for a message, e.g. "take 3, take 7".
juce::String describeTakes (const juce::Array<int>& positions);
} // namespace zolvadeck::recovery
