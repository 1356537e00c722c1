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

// What a start offers: the whole takes of a journal, when it was last
// written, and the damaged takes by position.
struct RecoveryOffer
{
    int wholeTakes = 0;
    juce::int64 savedAtMs = 0;
    juce::Array<int> damagedTakes;
};

// A journal read back: its whole takes in store order, the state element,
// and the takes that could not be read.
struct RecoveredSession
{
    std::vector<TovaruautosamplerAudioProcessor::Take> takes;
    std::unique_ptr<juce::XmlElement> state;
    juce::Array<int> damagedTakes;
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

RecoveryOffer describeOffer (const LeftoverJournal&);
// Reads every take not already found damaged; the state element moves out.
RecoveredSession loadLeftoverJournal (LeftoverJournal&);

// Names of the damaged takes for a message, e.g. "take 3, take 7".
juce::String describeTakes (const juce::Array<int>& positions);
} // namespace zolvadeck::recovery
