/*
 * Swaps layer sets through per-slot atomic pointers and defers deleting the replaced ones.
 * Publishing and collecting serialise on retireMutex and scan the retired list against the
 * hazards, while a block acquires every slot, reads, then clears its hazards without locking.
 */
#include "LayerSetPublisher.h"
#include "HazardPointer.h"
#include <algorithm>

namespace kestorpad
{
// Deletes the current sets without consulting hazards, so no block may still be reading.
LayerSetPublisher::~LayerSetPublisher()
{
    for (auto& slot : current)
        delete slot.exchange (nullptr);
}

void LayerSetPublisher::publish (int slot, std::unique_ptr<LayerSet> set)
{
    if (! juce::isPositiveAndBelow (slot, slotCount))
        return;

    const std::lock_guard<std::mutex> lock (retireMutex);
    // The swap must precede the hazard scan, or a reader could still pick up a set already judged
    // free.
    std::unique_ptr<LayerSet> previous (current[(size_t) slot].exchange (set.release(), std::memory_order_seq_cst));
    if (previous != nullptr)
        retired.push_back (std::move (previous));
    freeUnreferenced();
}

void LayerSetPublisher::collectRetired()
{
    const std::lock_guard<std::mutex> lock (retireMutex);
    freeUnreferenced();
}

int LayerSetPublisher::retiredCount() const
{
    const std::lock_guard<std::mutex> lock (retireMutex);
    return (int) retired.size();
}

void LayerSetPublisher::freeUnreferenced()
{
    // A set retired after the audio thread's hazard store is seen here; one retired
    // before it makes the audio thread's re-check fail, so it never reads that set.
    const auto isHeld = [this] (const std::unique_ptr<LayerSet>& set)
    {
        return std::any_of (hazards.begin(), hazards.end(),
                            [&] (const auto& hazard) { return hazard.load (std::memory_order_seq_cst) == set.get(); });
    };
    retired.erase (std::remove_if (retired.begin(), retired.end(), [&] (const auto& set) { return ! isHeld (set); }),
                   retired.end());
}

const LayerSet* LayerSetPublisher::acquire (int slot) noexcept
{
    // The slot is not range-checked here; callers pass 0 to slotCount - 1.
    return acquireWithHazard (current[(size_t) slot], hazards[(size_t) slot]);
}

void LayerSetPublisher::releaseAll() noexcept
{
    for (auto& hazard : hazards)
        hazard.store (nullptr, std::memory_order_seq_cst);
}

const LayerSet* LayerSetPublisher::peekCurrent (int slot) const noexcept
{
    // Takes no lock because read() calls it while holding the non-recursive retireMutex.
    return juce::isPositiveAndBelow (slot, slotCount) ? current[(size_t) slot].load() : nullptr;
}

// Blocks share one hazard per slot, so two must not overlap on one publisher: the first destroyed
// would drop the other's holds.
BlockLayerSets::BlockLayerSets (LayerSetPublisher& source) noexcept : publisher (source)
{
    for (int s = 0; s < slotCount; ++s)
    {
        sets[(size_t) s] = publisher.acquire (s);
        loaded = loaded || isLoaded (sets[(size_t) s]);
    }
}
} // namespace kestorpad
