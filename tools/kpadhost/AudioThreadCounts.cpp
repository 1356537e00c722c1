#include "AudioThreadCounts.h"
#include "PluginReport.h"
#include "RealtimeCounters.h"

namespace kpadhost
{
void AudioThreadCounts::beginBlock() noexcept
{
    RealtimeCounters::start();
}

void AudioThreadCounts::endBlock() noexcept
{
    const auto seen = RealtimeCounters::stop();
    available = RealtimeCounters::isAvailable();

    if (blocks++ == 0)
    {
        firstBlock = { seen.allocations, seen.frees, seen.locks };
        return;
    }

    const auto heapCalls = seen.allocations + seen.frees;

    if (heapCalls > 0 && laterBlocksWithHeapCalls++ == 0)
        firstLaterBlockWithHeapCall = blocks - 1;

    minLocksPerBlock = blocks == 2 ? seen.locks : juce::jmin (minLocksPerBlock, (juce::int64) seen.locks);
    maxLocksPerBlock = juce::jmax (maxLocksPerBlock, (juce::int64) seen.locks);
    laterBlocks.allocations += seen.allocations;
    laterBlocks.frees += seen.frees;
    laterBlocks.locks += seen.locks;
}

static juce::var describeTally (const AudioThreadCounts::Tally& tally)
{
    return JsonObject()
        .with ("allocations", tally.allocations)
        .with ("frees", tally.frees)
        .with ("locks", tally.locks);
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
        .with ("locks_per_block", JsonObject().with ("min", minLocksPerBlock).with ("max", maxLocksPerBlock));
}
} // namespace kpadhost
