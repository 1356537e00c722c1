/*
 * Removes and inspects the front of the hit ring; a later hit waits behind the head even if its
 * own fire time has come.
 */
#include "PendingHitQueue.h"

namespace kestorpad
{
void PendingHitQueue::pop() noexcept
{
    if (count < 1)
        return;
    // Wiped so no stale hit stays in the slot.
    hits[(size_t) head] = PendingHit {};
    --count;
    head = (head + 1) % capacity;
}

void PendingHitQueue::clear() noexcept
{
    hits.fill (PendingHit {});
    head = tail = count = 0;
}

const PendingHit* PendingHitQueue::dueHead (int64_t streamSample, uint32_t blockCounter) const noexcept
{
    const auto* hit = peek();
    if (hit == nullptr || hit->fireStreamSample < 0 || streamSample < hit->fireStreamSample)
        return nullptr;
    return blockCounter >= hit->earliestBlock ? hit : nullptr;
}
} // namespace kestorpad
