#include <gtest/gtest.h>
#include "files/FileWorker.h"
#include <atomic>
#include <chrono>
#include <thread>

// A job stuck in a call that does not return (a share that stopped answering) is left behind once
// it has been cancelled for a while, so the work queued after it still runs. The window thread
// takes finished work on its tick, often right after it cancelled the stuck job and asked for new
// work (closing and opening the browser at once): the hand-over must come with a later tick too,
// not only with the next submission.

using kestorpad::FileWorker;

namespace
{
/** Takes finished work as the window's tick does, until `done` or the time is up. */
bool tickUntil (FileWorker& worker, const std::atomic<bool>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;

    while (std::chrono::steady_clock::now() < end)
    {
        for (auto& apply : worker.takeFinished())
            apply();

        if (done)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    return false;
}
} // namespace

TEST (FileWorker, WorkAskedForRightAfterCancellingAStuckJobRunsOnceThatJobCountsAsStuck)
{
    std::atomic<bool> release { false }, stuckStarted { false }, listed { false };

    {
        FileWorker worker;
        worker.submit (FileWorker::Lane::places, [&] (kestorpad::FileJobContext&) -> FileWorker::Apply
        {
            stuckStarted = true;
            while (! release)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            return {};
        });

        while (! stuckStarted)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // The browser closes and opens again at once: the stuck job is cancelled and a listing
        // queued, long before the stuck job counts as stuck.
        worker.cancelAll();
        worker.submit (FileWorker::Lane::browser, [&] (kestorpad::FileJobContext&) -> FileWorker::Apply
        {
            return [&] { listed = true; };
        });

        EXPECT_TRUE (tickUntil (worker, listed, std::chrono::seconds (5)))
            << "the listing waited behind the stuck job";
        release = true;
    }
}
