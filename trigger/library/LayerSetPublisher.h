#pragma once
#include "LayerSet.h"
#include "SlotState.h"
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kestorpad
{
/** Lock-free hand-over of the four slots' layer sets to the audio thread.

    Sets are published through one atomic raw pointer per slot (the standard
    library's atomic shared_ptr functions take a hidden lock). The audio thread
    announces the sets it reads in per-slot hazard pointers for the length of a
    block; a replaced set is kept on a retired list and freed by a publishing or
    collecting thread only once no hazard names it, so the audio thread never
    frees memory and never waits. */
class LayerSetPublisher
{
public:
    LayerSetPublisher() = default;
    ~LayerSetPublisher();

    /** Message or host thread: stores a new set (null = slot plays nothing) and
        frees every retired set the audio thread no longer reads. */
    void publish (int slot, std::unique_ptr<LayerSet> set);

    /** Message or host thread: frees retired sets that are no longer read. */
    void collectRetired();

    /** Number of replaced sets still waiting to be freed (for tests and checks). */
    int retiredCount() const;

    /** Audio thread, block start: the slot's current set, held until releaseAll. */
    const LayerSet* acquire (int slot) noexcept;

    /** Audio thread, block end: drops the block's hold on every slot. */
    void releaseAll() noexcept;

    /** Any non-audio thread: calls reader with the slot's current set (or null)
        while no publish can replace and free it. */
    template <typename Reader>
    auto read (int slot, Reader&& reader) const
    {
        const std::lock_guard<std::mutex> lock (retireMutex);
        return reader (peekCurrent (slot));
    }

    /** The current set without a hold; only for the publishing thread and tests. */
    const LayerSet* peekCurrent (int slot) const noexcept;

private:
    void freeUnreferenced();   // caller holds retireMutex

    std::array<std::atomic<LayerSet*>, slotCount> current { { nullptr, nullptr, nullptr, nullptr } };
    std::array<std::atomic<const LayerSet*>, slotCount> hazards { { nullptr, nullptr, nullptr, nullptr } };

    mutable std::mutex retireMutex;   // publishing threads only; never the audio thread
    std::vector<std::unique_ptr<LayerSet>> retired;

    JUCE_DECLARE_NON_COPYABLE (LayerSetPublisher)
};

/** The four sets one block plays from; released when the block ends. */
class BlockLayerSets
{
public:
    explicit BlockLayerSets (LayerSetPublisher& source) noexcept;
    ~BlockLayerSets() { publisher.releaseAll(); }

    const LayerSet* operator[] (int slot) const noexcept { return sets[(size_t) juce::jlimit (0, slotCount - 1, slot)]; }
    const std::array<const LayerSet*, slotCount>& all() const noexcept { return sets; }
    bool anyLoaded() const noexcept { return loaded; }

private:
    LayerSetPublisher& publisher;
    std::array<const LayerSet*, slotCount> sets {};
    bool loaded = false;

    JUCE_DECLARE_NON_COPYABLE (BlockLayerSets)
};

/** A slot is loaded when its set exists and has layers. */
inline bool isLoaded (const LayerSet* set) noexcept { return set != nullptr && ! set->layers.empty(); }
} // namespace kestorpad
