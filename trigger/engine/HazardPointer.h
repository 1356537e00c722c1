#pragma once
#include <atomic>

/** Lock-free hand-over of an object from a publishing thread to the audio thread.

    The audio thread announces the object it is about to read in a hazard
    pointer and re-reads the source until both agree; a publisher that swaps
    the source afterwards sees the hazard and keeps the old object alive until
    the hazard moves on. With sequentially consistent operations on both sides
    a retired object the audio thread never announced is never read by it. */
template <typename Object>
const Object* acquireWithHazard (const std::atomic<Object*>& source, std::atomic<const Object*>& hazard) noexcept
{
    const Object* object = source.load (std::memory_order_seq_cst);

    for (;;)
    {
        hazard.store (object, std::memory_order_seq_cst);
        const Object* again = source.load (std::memory_order_seq_cst);

        if (again == object)
            return object;

        object = again;   // a publish slipped in between: announce the newer object instead
    }
}
