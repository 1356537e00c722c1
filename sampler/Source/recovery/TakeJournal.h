#pragma once

#include <juce_events/juce_events.h>
#include <map>
#include <mutex>
#include <optional>
#include "LeftoverJournals.h"

// The crash recovery journal of one running program. Its own thread keeps
// a session folder in the recovery folder equal to the processor's takes
// while any take is unexported (and empty otherwise): every take's files
// once, then the index, each written to a temporary name, flushed and
// renamed, so a cut at any moment leaves whole files. It also finds the
// journal a crashed program left, loads it on request, or discards it.
//
// The device thread is never involved: the journal notices changes through
// the processor's takesChangeCount. The message thread only copies the
// processor's state element now and then and trades small messages
// (TakeJournal.cpp); the thread's work is in TakeJournalThread.cpp.
namespace zolvadeck::recovery
{
// ~/.config/Zolvadeck/Recovery, beside the settings file.
juce::File defaultRecoveryFolder();

class TakeJournal : private juce::Thread, private juce::Timer
{
public:
    using Processor = TovaruautosamplerAudioProcessor;

    // Above this a sync of the journal counts as a slow disk: journaling stops.
    static constexpr double defaultSlowPassLimitMs = 10000.0;

    // Message thread. Starts the thread, which makes the session folder,
    // then looks for a journal left by a program that is gone.
    TakeJournal (Processor&, juce::File recoveryFolder, double slowPassLimitMs = defaultSlowPassLimitMs);
    // Stops the thread; the journal stays as a crash would leave it.
    ~TakeJournal() override;

    // The program ends cleanly: stops the thread and removes this journal.
    void endCleanly();

    // Message thread: copies the processor's state element for the next index.
    void captureState();
    // Something the journal follows changed (an export completed): look now.
    void wake();

    // Message thread, each handed out once: a notice to show, the leftover
    // journal to offer, and the takes loaded after recover().
    std::optional<juce::String> takeNotice();
    std::optional<RecoveryOffer> takeOffer();
    std::optional<RecoveredSession> takeRecovered();
    // Answers to the offer. discard moves the journal to the trash when
    // the system has one, else deletes it.
    void recover();
    void discard();
    // The processor holds the recovered takes: once they are in this
    // journal, the old one goes.
    void recoveredTakesRestored();

    static bool systemHasTrash();
    juce::File getOwnFolder() const { return ownFolder; }

    // For tests: true once the thread has caught up with every change made
    // before the call (false after timeoutMs).
    bool waitUntilWritten (int timeoutMs);

private:
    struct WrittenTake
    {
        std::shared_ptr<const juce::AudioBuffer<float>> audio;   // kept so its address is never reused
        JournalTake entry;
    };
    enum class Request { none, recover, discard };

    void run() override;
    void timerCallback() override { captureState(); }

    bool openOwnFolder();
    void offerLeftover();
    void serveRequest();
    void loadLeftover();
    void discardLeftover();
    void syncIfChanged();
    // True when the last pass wrote (or emptied) the journal for exactly these.
    bool holdsLatest (juce::uint32 changeCount, bool unexported, const juce::String& state) const;
    juce::String latestStateCopy() const;
    bool sync (const std::vector<Processor::Take>& takes, const juce::String& stateText);
    void emptyOwnJournal();
    void removeLeftoverOnceJournaled();
    void turnOff (const juce::String& reason);
    void post (const juce::String& notice);
    // Stops the writer until the thread is told to exit (see holdInTake).
    void holdForTesting();

    Processor& processor;
    const juce::File recoveryFolder;
    const juce::File ownFolder;
    const double slowPassLimitMs;
    std::unique_ptr<JournalFolderLock> ownLock;

    // Writer thread only.
    std::map<const juce::AudioBuffer<float>*, WrittenTake> written;
    juce::uint32 seenChangeCount = 0;
    bool seenUnexported = false, journalEmpty = true, off = false, everSynced = false;
    juce::String seenState;
    int takesJournaled = 0;
    // Set only by a test through ZOLVADECK_TESTING_HOLD_JOURNAL_IN_TAKE: the
    // take (counting from 1) halfway through whose first file the writer stops.
    int holdInTake = 0;
    bool leftoverAwaitsRemoval = false;

    // Shared between the threads.
    mutable std::mutex mutex;
    juce::String latestState;
    juce::StringArray notices;
    std::optional<RecoveryOffer> offer;
    std::optional<RecoveredSession> recovered;
    std::unique_ptr<LeftoverJournal> leftover;
    Request request = Request::none;
    bool restoredReported = false;
    std::atomic<juce::uint32> passesDone { 0 };
    std::atomic<juce::uint32> wakeCount { 0 };

    JUCE_DECLARE_NON_COPYABLE (TakeJournal)
};
} // namespace zolvadeck::recovery
