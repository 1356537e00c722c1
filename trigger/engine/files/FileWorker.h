#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestorpad
{
/** What a running job may ask of its worker: whether it was cancelled, and how far it got. */
class FileJobContext
{
public:
    explicit FileJobContext (std::shared_ptr<std::atomic<bool>> cancelledFlag, std::atomic<int>& done, std::atomic<int>& total)
        : cancelled (std::move (cancelledFlag)), progressDone (done), progressTotal (total) {}

    /** True once a later job of the same lane, a close or the processor's end made this one moot. */
    bool isCancelled() const noexcept { return cancelled->load(); }

    /** Done of total items, for the "working" toast of a long job. */
    void setProgress (int done, int total) noexcept
    {
        progressTotal.store (total);
        progressDone.store (done);
    }

private:
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::atomic<int>& progressDone;
    std::atomic<int>& progressTotal;
};

/** The processor's one background thread for the editor's file work: listing folders, reading
    headers, decoding samples. A share that answers slowly, or never, then holds up this thread
    and not the host's window. The window thread submits jobs and takes their results on its
    tick; only it applies them, so a result never lands once its editor or browser has closed.

    One job runs at a time, in submission order. A new listing, places check or preview cancels the one of its
    lane not yet applied (it made it moot); other jobs (BIN additions, loads, drops) wait their
    turn, so no click is lost. Jobs
    hold copies of what they read and never the processor or the editor, so a job stuck in a
    call that does not return can be left behind: once cancelled (its browser closed, a newer
    listing asked) and still stuck half a second later, the next job, or the next tick that finds
    work queued behind it, starts a fresh thread and
    the old one ends on its own when its call returns; the processor's end waits for it at most
    two seconds.

    submit, cancelAll, takeFinished: message thread. The rest: any thread. */
class FileWorker
{
public:
    /** What the window thread does with a finished job's result. */
    using Apply = std::function<void()>;

    /** Runs on the worker; returns what to apply (nothing when there is nothing to do). */
    using Work = std::function<Apply (FileJobContext&)>;

    enum class Lane { browser, places, bin, load, matrix, preview };

    FileWorker();
    ~FileWorker();

    /** Queues work; for the browser, places and preview lanes, cancels the lane's earlier job. */
    void submit (Lane lane, Work work);

    /** Cancels every queued and running job and drops the results not yet taken. */
    void cancelAll();

    /** cancelAll for the jobs of one lane. */
    void cancel (Lane lane);

    /** The results finished since the last call, in the order their jobs were submitted. */
    std::vector<Apply> takeFinished();

    /** Something is queued, running, or finished and not yet taken. */
    bool hasWork() const;

    /** The running job's progress: {done, total}, {0, 0} when it gives none. */
    std::pair<int, int> getProgress() const noexcept;

    /** Waits up to timeoutMs (-1: without limit) until nothing is queued or running. */
    bool waitUntilIdle (int timeoutMs) const;

    /** How many jobs ran to the end (applied or not): for tests. */
    int getCompletedJobCount() const;

private:
    struct Shared;
    struct Job;
    static void run (std::shared_ptr<Shared> shared, int generation);
    void startThreadIfNeeded();

    std::shared_ptr<Shared> shared;
    std::thread thread;
};
} // namespace kestorpad
