/*
 * Turns the raw figures of RealtimeCounters into a summary of what the thread did in each block.
 * beginBlock starts the counters and endBlock, on the same thread, stops them and adds the result:
 * the first block on its own, later ones as sums and extremes. describe() puts the whole into
 * JSON. Which locks belong to the plug-in is process-wide state, set by attributeLocksTo.
 */
#include "AudioThreadCounts.h"
#include "PluginCode.h"
#include "PluginReport.h"
#include "RealtimeCounters.h"
#include <atomic>

namespace kpadhost
{
void AudioThreadCounts::beginBlock() noexcept
{
    RealtimeCounters::start();
}

namespace
{
// Shared by all instances, as attributeLocksTo is static; until it succeeds, describe() gives null
// for the plug-in's locks per block.
std::atomic<bool> pluginLocksTold { false };
}

bool AudioThreadCounts::attributeLocksTo (const juce::File& bundle)
{
    const void* begin = nullptr;
    const void* end = nullptr;

    if (! findLoadedPluginCode (bundle, begin, end))
        return false;

    RealtimeCounters::countLocksFromCode (begin, end);
    pluginLocksTold = true;
    return true;
}

void AudioThreadCounts::endBlock() noexcept
{
    const auto seen = RealtimeCounters::stop();
    // The plug-in's own locks must be seen for its counts to mean anything (not so on Windows).
    available = RealtimeCounters::isAvailable() && RealtimeCounters::seesLocksInLoadedModules();

    if (blocks++ == 0)
    {
        firstBlock = { seen.allocations, seen.frees, seen.locks, seen.locksFromCode };
        return;
    }

    const auto heapCalls = seen.allocations + seen.frees;

    // blocks has already moved on, so this block's index is blocks - 1. With heap calls in blocks
    // 3 and 5 the count ends at 2 and the index stays 3.
    if (heapCalls > 0 && laterBlocksWithHeapCalls++ == 0)
        firstLaterBlockWithHeapCall = blocks - 1;

    // The second block sets the minimum; starting from the initial 0, it could never rise. The
    // maximum needs no such start, as counts are not negative.
    const auto firstOfLater = blocks == 2;
    minLocksPerBlock = firstOfLater ? seen.locks : juce::jmin (minLocksPerBlock, (juce::int64) seen.locks);
    maxLocksPerBlock = juce::jmax (maxLocksPerBlock, (juce::int64) seen.locks);
    minPluginLocksPerBlock = firstOfLater ? seen.locksFromCode : juce::jmin (minPluginLocksPerBlock, (juce::int64) seen.locksFromCode);
    maxPluginLocksPerBlock = juce::jmax (maxPluginLocksPerBlock, (juce::int64) seen.locksFromCode);
    laterBlocks.allocations += seen.allocations;
    laterBlocks.frees += seen.frees;
    laterBlocks.locks += seen.locks;
    laterBlocks.pluginLocks += seen.locksFromCode;
}

static juce::var describeTally (const AudioThreadCounts::Tally& tally)
{
    return JsonObject()
        .with ("allocations", tally.allocations)
        .with ("frees", tally.frees)
        .with ("locks", tally.locks)
        .with ("plugin_locks", tally.pluginLocks);
}

juce::var AudioThreadCounts::describe() const
{
    if (! available)
        return JsonObject().with ("counted", false).with ("blocks", blocks);

    return JsonObject()
        .with ("counted", true)
        .with ("blocks", blocks)
        .with ("first_block", describeTally (firstBlock))
        .with ("after_first_block", describeTally (laterBlocks))
        .with ("blocks_with_heap_calls_after_first", laterBlocksWithHeapCalls)
        .with ("first_block_with_heap_call_after_first", firstLaterBlockWithHeapCall >= 0 ? juce::var (firstLaterBlockWithHeapCall) : juce::var())
        .with ("locks_per_block", JsonObject().with ("min", minLocksPerBlock).with ("max", maxLocksPerBlock))
        .with ("plugin_locks_per_block", pluginLocksTold ? juce::var (JsonObject().with ("min", minPluginLocksPerBlock).with ("max", maxPluginLocksPerBlock))
                                                         : juce::var());
}
} // namespace kpadhost
