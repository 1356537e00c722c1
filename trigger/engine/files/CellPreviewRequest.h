#pragma once
#include <atomic>

namespace kestorpad
{
/** The editor's request to audition one matrix cell. Written by the message
    thread, taken by the audio thread at a block start by exchange. */
struct CellPreviewRequest
{
    std::atomic<int> slot { 0 };
    std::atomic<int> layer { -1 };
    std::atomic<int> sampleIndex { 0 };
    std::atomic<bool> pending { false };

    /** Any non-audio thread. The fields are stored before the flag. */
    void request (int newSlot, int newLayer, int newSampleIndex) noexcept
    {
        slot.store (newSlot, std::memory_order_relaxed);
        layer.store (newLayer, std::memory_order_relaxed);
        sampleIndex.store (newSampleIndex, std::memory_order_relaxed);
        pending.store (true, std::memory_order_release);
    }

    void cancel() noexcept { pending.store (false, std::memory_order_release); }

    struct Cell
    {
        int slot, layer, sampleIndex;
    };

    /** Audio thread: true (and the cell) when a request was pending; clears it. */
    bool take (Cell& cell) noexcept
    {
        if (! pending.exchange (false, std::memory_order_acq_rel))
            return false;
        cell = { slot.load (std::memory_order_relaxed), layer.load (std::memory_order_relaxed),
                 sampleIndex.load (std::memory_order_relaxed) };
        return true;
    }
};
} // namespace kestorpad
