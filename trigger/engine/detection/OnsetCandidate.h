#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

/** One accepted, refined onset waiting to be queued as a pending hit.
    `sample` is a timing sample (-1 marks an empty record). */
struct OnsetCandidate
{
    int64_t sample = -1;
    float level = 0.0f;
    float evidence = 0.0f;
};

/** Fixed ring of onset candidates between the detector (producer) and the
    pending-hit queue (consumer), both on the audio thread.

    readIndex == writeIndex means empty; one slot always stays free, so adding
    to a full ring drops the oldest entry. Entries are only ever appended in
    strictly increasing sample order.

    The pending-hit queue drains it with takeFirstQueueable(); the detector
    adds with add(), prunes with prune() and empties it with clear(). */
class OnsetCandidateRing
{
public:
    static constexpr int capacity = 128;

    /** Appends a candidate; returns its slot, or -1 when the sample is not
        later than the last one added. */
    int add (int64_t sample, float level, float evidence) noexcept
    {
        if (sample <= lastCandidateSample)
            return -1;

        const auto slot = writeIndex;
        entries[(size_t) slot] = { sample, level, evidence };
        writeIndex = next (writeIndex);

        if (writeIndex == readIndex)
            readIndex = next (readIndex);

        lastCandidateSample = sample;
        return slot;
    }

    /** Drops entries from the oldest end that are empty or older than window samples before now. */
    void prune (int64_t now, int64_t window) noexcept
    {
        while (! isEmpty())
        {
            const auto sample = entries[(size_t) readIndex].sample;

            if (sample >= 0 && now - sample <= window)
                break;

            readIndex = next (readIndex);
        }
    }

    /** The queue's walk from the oldest entry: empty entries, entries more than
        window samples old and entries with evidence below minEvidence are skipped;
        the walk stops (false) at the first entry later than now. The first entry
        that passes is copied to taken and removed together with everything older. */
    bool takeFirstQueueable (int64_t now, int64_t window, float minEvidence, OnsetCandidate& taken) noexcept
    {
        for (auto index = readIndex; index != writeIndex; index = next (index))
        {
            const auto& entry = entries[(size_t) index];

            if (entry.sample < 0)
                continue;

            if (entry.sample > now)
                return false;

            if (now - entry.sample > window || entry.evidence < minEvidence)
                continue;

            taken = entry;
            readIndex = next (index);
            return true;
        }

        return false;
    }

    /** Forgets every waiting entry; the records themselves stay as they are. */
    void clear() noexcept { readIndex = writeIndex; }

    /** Engine reset: empty, indices at 0, no last sample. */
    void reset() noexcept
    {
        readIndex = writeIndex = 0;
        lastCandidateSample = -1;
    }

    bool isEmpty() const noexcept { return readIndex == writeIndex; }
    int size() const noexcept { return (writeIndex - readIndex + capacity) % capacity; }
    int getReadIndex() const noexcept { return readIndex; }
    int getWriteIndex() const noexcept { return writeIndex; }
    int64_t getLastCandidateSample() const noexcept { return lastCandidateSample; }
    const OnsetCandidate& oldest() const noexcept { return entries[(size_t) readIndex]; }

private:
    static int next (int index) noexcept { return (index + 1) % capacity; }

    std::array<OnsetCandidate, capacity> entries {};
    int readIndex = 0;
    int writeIndex = 0;
    int64_t lastCandidateSample = -1;
};
