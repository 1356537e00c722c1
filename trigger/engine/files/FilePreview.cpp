#include "FilePreview.h"
#include "HazardPointer.h"
#include <algorithm>

FilePreview::~FilePreview()
{
    delete current.exchange (nullptr);
}

void FilePreview::publish (std::unique_ptr<Buffer> buffer)
{
    const std::lock_guard<std::mutex> lock (retireMutex);
    std::unique_ptr<Buffer> previous (current.exchange (buffer.release(), std::memory_order_seq_cst));

    if (previous != nullptr)
        retired.push_back (std::move (previous));

    ready.store (true, std::memory_order_release);
    freeUnreferenced();
}

void FilePreview::requestStop() noexcept
{
    // A hand-over not yet taken is dropped too, so stop wins over an earlier publish.
    ready.store (false, std::memory_order_release);
    stopRequested.store (true, std::memory_order_release);
}

void FilePreview::collectRetired()
{
    const std::lock_guard<std::mutex> lock (retireMutex);
    freeUnreferenced();
}

int FilePreview::retiredCount() const
{
    const std::lock_guard<std::mutex> lock (retireMutex);
    return (int) retired.size();
}

void FilePreview::freeUnreferenced()
{
    // A buffer retired after the audio thread's hazard store is seen here; one retired
    // before it makes the audio thread's re-check fail, so it never reads that buffer.
    const auto held = hazard.load (std::memory_order_seq_cst);
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [held] (const auto& buffer) { return buffer.get() != held; }),
                   retired.end());
}

const FilePreview::Buffer* FilePreview::acquire() noexcept
{
    return acquireWithHazard (current, hazard);
}

void FilePreview::beginBlock() noexcept
{
    holder = acquire();
}

void FilePreview::takeRequests() noexcept
{
    if (stopRequested.exchange (false, std::memory_order_acq_rel))
    {
        playing = false;
        position = 0;
        length = 0;
    }

    if (ready.exchange (false, std::memory_order_acq_rel))
    {
        holder = acquire();

        if (holder != nullptr)
        {
            playing = true;
            position = 0;
            length = holder->getNumSamples();
        }
    }
}

void FilePreview::mixInto (float& wetLeft, float& wetRight) noexcept
{
    if (! playing || holder == nullptr)
        return;

    // The bounds of the held buffer are checked too: a publish can land between the
    // block's load and the hand-over flag, so length may still describe the old buffer.
    if (position >= length || position >= holder->getNumSamples() || holder->getNumChannels() < 1)
    {
        playing = false;
        return;
    }

    const auto channelB = holder->getNumChannels() >= 2 ? 1 : 0;
    wetLeft += holder->getSample (0, position);
    wetRight += holder->getSample (channelB, position);
    ++position;
}

void FilePreview::endBlock() noexcept
{
    holder = nullptr;
    hazard.store (nullptr, std::memory_order_seq_cst);
}
