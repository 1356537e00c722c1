#include <gtest/gtest.h>
#include "LayerSetTestSupport.h"
#include <thread>

using namespace kestorpad;
using namespace kestorpad::testing;

namespace
{
std::unique_ptr<LayerSet> makeSet (int layer)
{
    return LayerSetBuilder::build (makeImpulseGrid ({ layer }, 1));
}

} // namespace

TEST (LayerSetPublisher, BlockHoldsItsSetsAndReplacedSetsAreFreedOnlyAfterTheBlock)
{
    LayerSetPublisher publisher;
    publisher.publish (0, makeSet (2));
    publisher.publish (3, makeSet (7));

    {
        BlockLayerSets block (publisher);
        EXPECT_TRUE (block.anyLoaded());
        ASSERT_NE (block[0], nullptr);
        EXPECT_EQ (block[1], nullptr);
        EXPECT_EQ (block[3]->layers[7].samples.size(), 1u);
        const auto* held = block[0];

        publisher.publish (0, makeSet (4));   // during the block
        EXPECT_EQ (publisher.retiredCount(), 1);
        EXPECT_EQ (held->layers[2].samples[0].audio.getSample (0, impulseOffset (2, 0)), 1.0f);
        EXPECT_EQ (block[0], held);           // the block keeps what it loaded
        publisher.collectRetired();
        EXPECT_EQ (publisher.retiredCount(), 1);
    }

    publisher.collectRetired();
    EXPECT_EQ (publisher.retiredCount(), 0);

    BlockLayerSets next (publisher);
    EXPECT_EQ (next[0]->layers[4].samples.size(), 1u);
}

TEST (LayerSetPublisher, NullSetMeansNothingLoaded)
{
    LayerSetPublisher publisher;
    {
        BlockLayerSets block (publisher);
        EXPECT_FALSE (block.anyLoaded());
    }
    publisher.publish (1, makeSet (0));
    publisher.publish (1, nullptr);
    EXPECT_EQ (publisher.retiredCount(), 0);   // not held by any block: freed at once
    BlockLayerSets block (publisher);
    EXPECT_FALSE (block.anyLoaded());
    publisher.publish (9, makeSet (0));        // out of range: ignored
    EXPECT_EQ (publisher.peekCurrent (9), nullptr);
}

// Readers and a publisher racing: every set the reader sees is intact for the
// whole block. Meant for the sanitizer trees as much as for the plain build.
TEST (TsanLayerSetPublisher, ConcurrentPublishNeverFreesASetInUse)
{
    LayerSetPublisher publisher;
    publisher.publish (0, makeSet (0));
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, faults { 0 };

    std::thread audio ([&]
    {
        while (! stop.load())
        {
            BlockLayerSets block (publisher);
            const auto* set = block[0];
            if (set == nullptr)
                continue;
            float sum = 0.0f;
            for (int pass = 0; pass < 20; ++pass)
                for (const auto& layer : set->layers)
                    for (const auto& sample : layer.samples)
                        sum += sample.audio.getSample (0, sample.audio.getNumSamples() / 2) + sample.peak;
            if (sum != 20.0f)
                ++faults;
            ++blocks;
        }
    });

    // Each set holds one sample of peak 1, silent at its midpoint.
    for (int i = 0; i < 2000 || (blocks.load() < 500 && i < 1000000); ++i)
        publisher.publish (0, makeSet (i % 12));
    stop = true;
    audio.join();
    publisher.collectRetired();

    EXPECT_EQ (faults.load(), 0);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (publisher.retiredCount(), 0);
}
