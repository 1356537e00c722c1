#include "FileWorker.h"
#include <chrono>

namespace kestorpad
{
namespace
{
using Clock = std::chrono::steady_clock;

/** How long the processor's end waits for a job stuck in the file system before it leaves the
    thread to finish on its own (the job holds nothing of the processor). */
constexpr auto waitAtEnd = std::chrono::seconds (2);

/** A job that is still inside the file system this long after it was cancelled is left behind
    when new work comes: a fresh thread takes the queue, so one share that never answers does not
    hold up every later listing. */
constexpr auto abandonCancelledAfter = std::chrono::milliseconds (500);
} // namespace

struct FileWorker::Job
{
    Lane lane;
    Work work;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
};

struct FileWorker::Shared
{
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> queue;
    std::shared_ptr<std::atomic<bool>> runningCancelled;
    Clock::time_point runningCancelledAt;
    Lane runningLane = Lane::browser;
    bool running = false, stopping = false;
    int generation = 0;                      // of the thread that takes the queue; older ones only finish
    int liveThreads = 0;
    std::vector<std::pair<Lane, Apply>> finished;
    std::atomic<int> progressDone { 0 }, progressTotal { 0 };
    int completed = 0;

    void cancelRunning()
    {
        if (running && ! runningCancelled->exchange (true))
            runningCancelledAt = Clock::now();
    }

    /** Cancels the lane's queued and running jobs; its results not yet taken move to dropped. */
    void cancelLane (Lane lane, std::vector<std::pair<Lane, Apply>>& dropped)
    {
        for (auto it = queue.begin(); it != queue.end();)
            it = it->lane == lane ? queue.erase (it) : std::next (it);

        for (auto it = finished.begin(); it != finished.end();)
        {
            if (it->first != lane)
            {
                ++it;
                continue;
            }

            dropped.push_back (std::move (*it));
            it = finished.erase (it);
        }

        if (running && runningLane == lane)
            cancelRunning();
    }

    bool isRunningJobStuck() const
    {
        return running && runningCancelled->load() && Clock::now() - runningCancelledAt >= abandonCancelledAfter;
    }
};

FileWorker::FileWorker() : shared (std::make_shared<Shared>()) {}

FileWorker::~FileWorker()
{
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        shared->stopping = true;
        shared->queue.clear();
        shared->cancelRunning();
    }
    shared->wake.notify_all();

    std::unique_lock<std::mutex> lock (shared->mutex);
    const auto done = shared->idle.wait_for (lock, waitAtEnd, [this] { return shared->liveThreads == 0; });
    lock.unlock();

    if (thread.joinable())
    {
        if (done)
            thread.join();
        else
            thread.detach();   // still inside a call that does not return; it owns only the shared state
    }
}

void FileWorker::startThreadIfNeeded()
{
    if (thread.joinable() && ! shared->isRunningJobStuck())
        return;

    if (thread.joinable())
    {
        // Left to return from its call on its own; it then drops its result and ends.
        thread.detach();
        shared->running = false;
        shared->runningCancelled = nullptr;
    }

    ++shared->liveThreads;
    thread = std::thread (&FileWorker::run, shared, ++shared->generation);
}

void FileWorker::submit (Lane lane, Work work)
{
    std::vector<std::pair<Lane, Apply>> dropped;   // destroyed outside the lock
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);

        if (lane == Lane::browser || lane == Lane::places || lane == Lane::preview)
            shared->cancelLane (lane, dropped);

        shared->queue.push_back ({ lane, std::move (work) });
        startThreadIfNeeded();
    }
    shared->wake.notify_all();
}

void FileWorker::cancel (Lane lane)
{
    std::vector<std::pair<Lane, Apply>> dropped;
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        shared->cancelLane (lane, dropped);
    }
    shared->idle.notify_all();
}

void FileWorker::cancelAll()
{
    std::vector<std::pair<Lane, Apply>> dropped;
    std::deque<Job> unstarted;
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        unstarted.swap (shared->queue);
        dropped.swap (shared->finished);
        shared->cancelRunning();
    }
    shared->idle.notify_all();
}

std::vector<FileWorker::Apply> FileWorker::takeFinished()
{
    std::vector<std::pair<Lane, Apply>> finished;
    bool handedOver = false;
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        finished.swap (shared->finished);

        // Work asked for right after a job was cancelled (the browser closed and opened at once)
        // queues behind it; if that job is still stuck once it counts as stuck, a fresh thread
        // takes the queue on this tick instead of waiting for yet more work.
        if (! shared->queue.empty() && shared->isRunningJobStuck())
        {
            startThreadIfNeeded();
            handedOver = true;
        }
    }

    if (handedOver)
        shared->wake.notify_all();

    std::vector<Apply> taken;
    for (auto& [lane, apply] : finished)
        taken.push_back (std::move (apply));
    return taken;
}

bool FileWorker::hasWork() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->running || ! shared->queue.empty() || ! shared->finished.empty();
}

std::pair<int, int> FileWorker::getProgress() const noexcept
{
    return { shared->progressDone.load(), shared->progressTotal.load() };
}

bool FileWorker::waitUntilIdle (int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (shared->mutex);
    const auto isIdle = [this] { return ! shared->running && shared->queue.empty(); };

    if (timeoutMs < 0)
    {
        shared->idle.wait (lock, isIdle);
        return true;
    }

    return shared->idle.wait_for (lock, std::chrono::milliseconds (timeoutMs), isIdle);
}

int FileWorker::getCompletedJobCount() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->completed;
}

void FileWorker::run (std::shared_ptr<Shared> shared, int generation)
{
    std::unique_lock<std::mutex> lock (shared->mutex);

    for (;;)
    {
        shared->wake.wait (lock, [&] { return shared->stopping || generation != shared->generation || ! shared->queue.empty(); });

        if (shared->stopping || generation != shared->generation)
            break;

        auto job = std::move (shared->queue.front());
        shared->queue.pop_front();
        shared->running = true;
        shared->runningLane = job.lane;
        shared->runningCancelled = job.cancelled;
        shared->progressDone.store (0);
        shared->progressTotal.store (0);
        lock.unlock();

        FileJobContext context (job.cancelled, shared->progressDone, shared->progressTotal);
        Apply result;

        try
        {
            result = job.work (context);
        }
        catch (...)
        {
            result = nullptr;   // a job that failed applies nothing
        }

        job.work = nullptr;
        lock.lock();

        const auto abandoned = generation != shared->generation;

        // Under the lock cancelAll takes too: a cancelled job's result is never handed over.
        if (result != nullptr && ! job.cancelled->load() && ! abandoned)
        {
            shared->finished.emplace_back (job.lane, std::move (result));
        }
        else
        {
            lock.unlock();
            result = nullptr;
            lock.lock();
        }

        if (abandoned)
            break;

        ++shared->completed;
        shared->running = false;
        shared->runningCancelled = nullptr;
        shared->idle.notify_all();
    }

    --shared->liveThreads;
    shared->idle.notify_all();
}
} // namespace kestorpad
