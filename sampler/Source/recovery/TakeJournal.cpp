// The journal's construction, clean end, and what the message thread trades
// with its thread (TakeJournalThread.cpp).
#include "TakeJournal.h"

namespace zolvadeck::recovery
{
namespace
{
constexpr int stateCaptureIntervalMs = 250;

juce::File makeOwnFolderName (const juce::File& recoveryFolder)
{
    return recoveryFolder.getChildFile (juce::String (sessionPrefix)
                                        + juce::String (juce::Time::currentTimeMillis()) + "-"
                                        + juce::String::toHexString (juce::Random().nextInt()));
}

// Set by tests only: the writer stops for good halfway through the given
// take's first file (counting from 1), as in a program killed mid-write.
int holdTakeFromEnvironment()
{
    return juce::SystemStats::getEnvironmentVariable ("ZOLVADECK_TESTING_HOLD_JOURNAL_IN_TAKE", "0").getIntValue();
}
} // namespace

juce::File defaultRecoveryFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Zolvadeck")
        .getChildFile ("Recovery");
}

TakeJournal::TakeJournal (Processor& p, juce::File folder, double slowLimitMs)
    : juce::Thread ("Zolvadeck journal"), processor (p), recoveryFolder (std::move (folder)),
      ownFolder (makeOwnFolderName (recoveryFolder)), slowPassLimitMs (slowLimitMs),
      holdInTake (holdTakeFromEnvironment())
{
    captureState();
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (stateCaptureIntervalMs);
    startThread();
}

TakeJournal::~TakeJournal()
{
    stopTimer();
    stopThread (-1);
}

void TakeJournal::endCleanly()
{
    stopTimer();
    stopThread (-1);
    emptyOwnJournal();
    ownLock.reset();
    ownFolder.deleteRecursively (false);
}

void TakeJournal::captureState()
{
    const auto state = processor.createStateXml();
    const auto text = state != nullptr ? state->toString() : juce::String();
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (text == latestState)
            return;
        latestState = text;
    }
    notify();
}

void TakeJournal::wake()
{
    notify();
}

std::optional<juce::String> TakeJournal::takeNotice()
{
    const std::lock_guard<std::mutex> lock (mutex);
    if (notices.isEmpty())
        return std::nullopt;
    auto notice = notices[0];
    notices.remove (0);
    return notice;
}

std::optional<RecoveryOffer> TakeJournal::takeOffer()
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto taken = std::move (offer);
    offer.reset();
    return taken;
}

std::optional<RecoveredSession> TakeJournal::takeRecovered()
{
    const std::lock_guard<std::mutex> lock (mutex);
    auto taken = std::move (recovered);
    recovered.reset();
    return taken;
}

void TakeJournal::recover()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        request = Request::recover;
    }
    notify();
}

void TakeJournal::discard()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        request = Request::discard;
    }
    notify();
}

void TakeJournal::recoveredTakesRestored()
{
    // The settings came back with the takes: the new journal must hold them
    // too before the old one goes, not only after the next periodic capture.
    captureState();
    {
        const std::lock_guard<std::mutex> lock (mutex);
        restoredReported = true;
    }
    notify();
}

bool TakeJournal::systemHasTrash()
{
#if JUCE_LINUX || JUCE_BSD
    // Where JUCE's moveToTrash puts things; without either folder it fails.
    return juce::File ("~/.Trash").isDirectory() || juce::File ("~/.local/share/Trash/files").isDirectory();
#else
    return true;
#endif
}

bool TakeJournal::waitUntilWritten (int timeoutMs)
{
    // Two whole passes begun after the call: the second sees every change made before it.
    const auto target = passesDone.load() + 2;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (passesDone.load() < target)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline || ! isThreadRunning())
            return false;
        notify();
        juce::Thread::sleep (1);
    }
    return true;
}
} // namespace zolvadeck::recovery
