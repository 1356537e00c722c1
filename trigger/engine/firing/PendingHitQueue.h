#pragma once
#include <cstddef>   // before the candidate ring, which uses size_t
#include "detection/OnsetCandidate.h"
#include "PendingHit.h"
#include <algorithm>
#include <array>

namespace kestorpad
{
/** FIFO of at most 16 pending hits plus the retry that re-offers a hit the full
    FIFO refused. Audio thread only; fixed storage, no allocation. */
class PendingHitQueue
{
public:
    static constexpr int capacity = 16;
    static constexpr float minimumEvidence = 0.00025f;

    /** Everything queuing needs from the clocks and the look-ahead. */
    struct Clock
    {
        int64_t now = 0;            // timing sample
        int64_t streamNow = 0;      // stream sample
        int64_t hostNow = -1;       // host timeline sample, -1 without position
        int latencySamples = 1;
        int historyValidSamples = 0;
        uint32_t blockCounter = 0;
        bool linkCheckActive = false;
    };

    const PendingHit* peek() const noexcept { return count > 0 ? &hits[(size_t) head] : nullptr; }
    void pop() noexcept;
    void clear() noexcept;
    int size() const noexcept { return count; }
    bool isFull() const noexcept { return count >= capacity; }

    /** Takes the oldest usable candidate (sample not after now, within the valid
        look-ahead, enough evidence) and queues it to fire latencySamples after its
        onset. peakAround (back, level) widens the level over the look-ahead peaks. */
    template <typename PeakAround>
    bool queueFromCandidates (OnsetCandidateRing& ring, const Clock& clock, int32_t linkSerial, PeakAround&& peakAround);

    /** Per waiting sample: raises every pending level to the input peak and hands
        each raised level to onRaised (linkSerial, level). */
    template <typename OnRaised>
    void raiseLevels (float rawInputPeak, OnRaised&& onRaised) noexcept;

    /** The head when its fire time and block have come, else null. */
    const PendingHit* dueHead (int64_t streamSample, uint32_t blockCounter) const noexcept;

    // Retry of a refused hit, for up to the look-ahead length.
    void armRetry (int samples) noexcept { retryPending = true; retryCountdown = std::max (1, samples); }
    void disarmRetry() noexcept { retryPending = false; retryCountdown = 0; }
    bool isRetryPending() const noexcept { return retryPending; }

    /** One retry step; when it runs out the candidate ring is emptied and the hit lost. */
    template <typename PeakAround>
    void runRetry (OnsetCandidateRing& ring, const Clock& clock, PeakAround&& peakAround);

private:
    std::array<PendingHit, capacity> hits {};
    int head = 0, tail = 0, count = 0;
    bool retryPending = false;
    int retryCountdown = 0;
};

template <typename PeakAround>
bool PendingHitQueue::queueFromCandidates (OnsetCandidateRing& ring, const Clock& clock, int32_t linkSerial, PeakAround&& peakAround)
{
    if (isFull())
        return false;

    const int maxBack = std::max (0, std::min (clock.historyValidSamples, clock.latencySamples) - 1);
    const int64_t window = std::min (std::max (1, clock.latencySamples), maxBack);
    OnsetCandidate candidate;
    if (! ring.takeFirstQueueable (clock.now, window, minimumEvidence, candidate))
        return false;

    const auto back = clock.now - candidate.sample;
    auto& hit = hits[(size_t) tail];
    hit.onsetSample = clock.now - back;
    hit.hostOnsetSample = clock.hostNow >= 0 ? clock.hostNow - back : -1;
    hit.fireStreamSample = clock.streamNow - back + clock.latencySamples;
    hit.peakLevel = peakAround ((int) back, candidate.level);
    hit.earliestBlock = clock.blockCounter + (clock.linkCheckActive ? 1u : 0u);
    hit.linkSerial = linkSerial;
    tail = (tail + 1) % capacity;
    ++count;
    return true;
}

template <typename OnRaised>
void PendingHitQueue::raiseLevels (float rawInputPeak, OnRaised&& onRaised) noexcept
{
    for (int i = 0, index = head; i < count; ++i, index = (index + 1) % capacity)
    {
        auto& hit = hits[(size_t) index];
        hit.peakLevel = std::max (hit.peakLevel, rawInputPeak);
        onRaised (hit.linkSerial, hit.peakLevel);
    }
}

template <typename PeakAround>
void PendingHitQueue::runRetry (OnsetCandidateRing& ring, const Clock& clock, PeakAround&& peakAround)
{
    if (! retryPending)
        return;
    if (queueFromCandidates (ring, clock, 0, peakAround))
    {
        disarmRetry();
        return;
    }
    if (retryCountdown > 0)
        --retryCountdown;
    if (retryCountdown <= 0)
    {
        ring.clear();
        disarmRetry();
    }
}
} // namespace kestorpad
