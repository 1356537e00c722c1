#pragma once
#include "ExportJob.h"
#include <juce_events/juce_events.h>
#include <thread>

// Writes one ExportJob at a time on a thread of its own, so the window keeps
// painting while files go to a slow disk, and hands the outcome back to the
// message thread. Progress and the stop request are atomics; no lock is held
// while a file is written. start, cancel and the finish callback belong to the
// message thread; the getters may be called from any thread.
class BackgroundExport : private juce::AsyncUpdater
{
public:
    using Finished = std::function<void (const ExportJob&, const ExportJob::Outcome&)>;

    BackgroundExport() = default;
    // Stops after the current file and waits for it; the finish callback is not called.
    ~BackgroundExport() override;

    // False, and nothing starts, while an export runs.
    bool start (ExportJob, Finished onFinished);
    void cancel() noexcept { stopRequested = true; }

    // From start until the finish callback is called.
    bool isRunning() const noexcept { return running.load(); }
    bool isCancelling() const noexcept { return running.load() && stopRequested.load(); }
    int getFilesWritten() const noexcept { return filesWritten.load(); }
    int getFilesToWrite() const noexcept { return filesToWrite.load(); }

private:
    void handleAsyncUpdate() override;

    ExportJob job;
    ExportJob::Outcome outcome;   // the worker's until it ends, then the message thread's
    Finished finished;
    std::thread worker;
    std::atomic<bool> running { false }, stopRequested { false };
    std::atomic<int> filesWritten { 0 }, filesToWrite { 0 };

    JUCE_DECLARE_NON_COPYABLE (BackgroundExport)
};
