#include "BackgroundExport.h"

BackgroundExport::~BackgroundExport()
{
    stopRequested = true;
    if (worker.joinable())
        worker.join();
    cancelPendingUpdate();
}

bool BackgroundExport::start (ExportJob newJob, Finished onFinished)
{
    if (running.load())
        return false;

    // The previous worker has ended: its outcome was handed over before running went false.
    if (worker.joinable())
        worker.join();

    job = std::move (newJob);
    finished = std::move (onFinished);
    outcome = {};
    stopRequested = false;
    filesWritten = 0;
    filesToWrite = job.countFilesToWrite();
    running = true;

    worker = std::thread ([this]
    {
        outcome = job.write (stopRequested, filesWritten);
        triggerAsyncUpdate();
    });
    return true;
}

void BackgroundExport::handleAsyncUpdate()
{
    // The worker's last act was to post this; joining makes its outcome ours.
    if (worker.joinable())
        worker.join();

    // Handed over as copies and marked ended first, so the callback may start
    // the next export, and a quit it confirms finds none running.
    const auto doneJob = std::exchange (job, {});
    const auto doneOutcome = std::exchange (outcome, {});
    const auto onFinished = std::exchange (finished, nullptr);
    running = false;

    if (onFinished)
        onFinished (doneJob, doneOutcome);
}
