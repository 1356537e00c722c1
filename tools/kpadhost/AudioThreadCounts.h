#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** Heap calls (allocations and frees) and locks made on the thread that calls the plug-ins'
    process, block by block, as the host process's counting allocator sees them. The first block
    is kept apart, where a plug-in may still set things up. Counting is unavailable in sanitizer
    builds, which bring their own allocator, and on Windows, where a loaded plug-in's locks
    cannot be seen. */
struct AudioThreadCounts
{
    struct Tally
    {
        juce::int64 allocations = 0, frees = 0, locks = 0;
        juce::int64 pluginLocks = 0;   // the locks the plug-in's own code took
        juce::int64 heapCalls() const noexcept { return allocations + frees; }
    };

    bool available = false;
    juce::int64 blocks = 0;
    Tally firstBlock, laterBlocks;                  // laterBlocks: the sum over every block after the first
    juce::int64 laterBlocksWithHeapCalls = 0;
    juce::int64 firstLaterBlockWithHeapCall = -1;   // block index, counted from 0
    juce::int64 minLocksPerBlock = 0, maxLocksPerBlock = 0;   // over the blocks after the first
    juce::int64 minPluginLocksPerBlock = 0, maxPluginLocksPerBlock = 0;

    /** Tells the plug-in's locks from the host's from now on, in every count: those taken by the
        code of the bundle's library. False when its code is not found in this process. */
    static bool attributeLocksTo (const juce::File& bundle);

    /** Starts counting what this thread does in one block. */
    static void beginBlock() noexcept;

    /** Stops counting on this thread and adds the block to the figures. */
    void endBlock() noexcept;

    juce::var describe() const;
};
} // namespace kpadhost
