/*
 * Follows a detected onset from the candidate ring into a queue of pending hits, where it waits
 * for its fire time, and then through the stage that fires or drops it. Fire time is onset plus
 * latency, so a hit found late waits less. The queue tests set the clock by hand and read the head
 * directly, while the stage tests step single samples with a real firing object and a fake link. A
 * candidate refused by a full queue stays in the ring for an armed retry.
 */
#include <gtest/gtest.h>
#include "firing/PendingHitStage.h"
#include "LayerSetTestSupport.h"

using namespace kestorpad;
using namespace kestorpad::testing;

namespace
{
// The queue passes the distance back from now and the candidate's level, and stores the result as
// the hit's peak level. This one hands the level back unchanged.
const auto noWidening = [] (int, float level) { return level; };

// Both sample counters start equal. Host position, block counter and link check keep their
// defaults, so a test sets only those it needs.
PendingHitQueue::Clock clockAt (int64_t now, int latency = 1024, int valid = 1024)
{
    PendingHitQueue::Clock clock;
    clock.now = clock.streamNow = now;
    clock.latencySamples = latency;
    clock.historyValidSamples = valid;
    return clock;
}

/** Records the link calls the pending stage makes. */
struct FakeLink
{
    // The answer given to every mask query, whatever the onset or level.
    bool mask = false;
    int raised = 0;
    std::vector<std::tuple<int, int, int>> flagUpdates;

    void raiseLinkedHitVelocity (int32_t, float) { ++raised; }
    bool isMaskedByLinkedHit (int64_t, float) { return mask; }
    void updateLinkedHitFlags (int32_t serial, int set, int clear) { flagUpdates.emplace_back (serial, set, clear); }
};
} // namespace

TEST (PendingHitQueue, OnsetFoundBackFiresLatencyMinusBackLater)
{
    PendingHitQueue queue;
    OnsetCandidateRing ring;
    ring.add (10000 - 300, 0.4f, 0.5f);

    auto clock = clockAt (10000);
    clock.hostNow = 50000;
    // The onset lies 300 back and the latency is 1024, so 1024 - 300 = 724 samples of waiting
    // remain. The callback gives -1 for any other distance, so the peak level of 0.5 shows that
    // 300 was passed.
    ASSERT_TRUE (queue.queueFromCandidates (ring, clock, 7, [] (int back, float level) { return back == 300 ? level + 0.1f : -1.0f; }));

    const auto* hit = queue.peek();
    ASSERT_NE (hit, nullptr);
    EXPECT_EQ (hit->onsetSample, 9700);
    EXPECT_EQ (hit->hostOnsetSample, 49700);
    EXPECT_EQ (hit->fireStreamSample, 10000 + 724);
    EXPECT_FLOAT_EQ (hit->peakLevel, 0.5f);
    EXPECT_EQ (hit->linkSerial, 7);
    EXPECT_TRUE (ring.isEmpty());

    // The fire sample itself counts as due, the one before it does not.
    EXPECT_EQ (queue.dueHead (10723, 0), nullptr);
    EXPECT_EQ (queue.dueHead (10724, 0), hit);
}

TEST (PendingHitQueue, SkipsWeakStaleAndFutureCandidates)
{
    struct Case { const char* name; int64_t sample; float evidence; int valid; bool queued; };
    // Now is 10000, so sample 9990 lies 10 back and falls outside 5 valid samples, while 9996 lies
    // 4 back and fits.
    const Case cases[] = {
        { "weak evidence", 9990, 0.0002f, 1024, false },
        { "enough evidence", 9990, 0.00025f, 1024, true },
        { "older than the valid history", 9990, 0.5f, 5, false },
        { "inside the valid history", 9996, 0.5f, 5, true },
        { "in the future", 10001, 0.5f, 1024, false },
    };
    for (const auto& c : cases)
    {
        PendingHitQueue queue;
        OnsetCandidateRing ring;
        ring.add (c.sample, 0.3f, c.evidence);
        EXPECT_EQ (queue.queueFromCandidates (ring, clockAt (10000, 1024, c.valid), 0, noWidening), c.queued) << c.name;
    }

    // Without transport the host onset stays unknown; a link check delays by one block.
    PendingHitQueue queue;
    OnsetCandidateRing ring;
    ring.add (9990, 0.3f, 0.5f);
    auto clock = clockAt (10000);
    clock.blockCounter = 41;
    clock.linkCheckActive = true;
    ASSERT_TRUE (queue.queueFromCandidates (ring, clock, 0, noWidening));
    EXPECT_EQ (queue.peek()->hostOnsetSample, -1);
    EXPECT_EQ (queue.peek()->earliestBlock, 42u);
    // Sample 20000 is far past the fire time of 9990 + 1024 = 11014, so only the block number
    // holds the hit back.
    EXPECT_EQ (queue.dueHead (20000, 41), nullptr);
    EXPECT_NE (queue.dueHead (20000, 42), nullptr);
}

TEST (PendingHitQueue, FullQueueRefusesAndTheRetryQueuesWithTheSameFireTime)
{
    PendingHitQueue queue;
    OnsetCandidateRing ring;
    for (int i = 0; i < 16; ++i)
    {
        ring.add (1000 + i, 0.3f, 0.5f);
        ASSERT_TRUE (queue.queueFromCandidates (ring, clockAt (1000 + i), 0, noWidening));
    }
    // Sixteen hits fill the queue, so this seventeenth candidate has to wait in the ring.
    ring.add (1100, 0.3f, 0.5f);
    EXPECT_FALSE (queue.queueFromCandidates (ring, clockAt (1100), 0, noWidening));
    queue.armRetry (1024);

    queue.runRetry (ring, clockAt (1101), noWidening);
    EXPECT_TRUE (queue.isRetryPending());
    queue.pop();                                   // a place frees
    // At 1150 the onset lies 50 back, which gives 1150 + 1024 - 50 = 2124, the same fire time as
    // without the delay.
    queue.runRetry (ring, clockAt (1150), noWidening);
    EXPECT_FALSE (queue.isRetryPending());
    EXPECT_EQ (queue.size(), 16);

    for (int i = 0; i < 14; ++i)
        queue.pop();
    // One pop earlier and 14 here remove 15 of the first 16 hits, which leaves the one with onset
    // 1015 at the head.
    EXPECT_EQ (queue.peek()->fireStreamSample, 1015 + 1024);
    queue.pop();
    EXPECT_EQ (queue.peek()->fireStreamSample, 1100 + 1024);   // onset + latency, not retry time + latency
}

TEST (PendingHitQueue, ExpiredRetryEmptiesTheCandidateRing)
{
    PendingHitQueue queue;
    OnsetCandidateRing ring;
    for (int i = 0; i < 16; ++i)
    {
        ring.add (1000 + i, 0.3f, 0.5f);
        queue.queueFromCandidates (ring, clockAt (1000 + i), 0, noWidening);
    }
    ring.add (1100, 0.3f, 0.5f);
    // The budget counts runRetry calls: three against a full queue use it up, and the waiting
    // candidate is discarded with it.
    queue.armRetry (3);
    for (int i = 0; i < 3; ++i)
        queue.runRetry (ring, clockAt (1100 + i), noWidening);
    EXPECT_FALSE (queue.isRetryPending());
    EXPECT_TRUE (ring.isEmpty());

    queue.clear();
    EXPECT_EQ (queue.size(), 0);
    EXPECT_EQ (queue.peek(), nullptr);
    queue.pop();   // empty: nothing happens
    EXPECT_EQ (queue.size(), 0);
}

TEST (PendingHitStage, RaisesWaitingLevelsAndFiresTwoDueHitsOnConsecutiveSamples)
{
    LayerSetPublisher publisher;
    publisher.publish (0, LayerSetBuilder::build (makeFullImpulseGrid (1)));
    BlockLayerSets block (publisher);

    PendingHitQueue queue;
    OnsetCandidateRing ring;
    HitFiring firing;
    firing.prepare (1);
    FakeLink link;
    // With the link check active both wait for the next block and fall due together.
    auto clock = clockAt (110, 20, 20);
    clock.linkCheckActive = true;
    ring.add (100, 0.1f, 0.5f);
    queue.queueFromCandidates (ring, clock, 3, noWidening);   // fire time 120
    clock.now = clock.streamNow = 115;
    ring.add (105, 0.1f, 0.5f);
    queue.queueFromCandidates (ring, clock, 4, noWidening);   // fire time 125

    auto step = [&] (int64_t sample, float inputPeak, uint32_t blockCounter)
    { return runPendingStage (queue, firing, link, block.all(), true, SlotControls {}, inputPeak, sample, sample, blockCounter); };

    // An input peak of 0.6 lifts both waiting levels from 0.1, and each raise is also reported to
    // the link, hence two calls.
    auto result = step (119, 0.6f, 0);
    EXPECT_EQ (result.action, PendingStageResult::Action::none);
    EXPECT_FLOAT_EQ (result.displayPendingHitLevel, 0.6f);
    EXPECT_EQ (link.raised, 2);
    EXPECT_EQ (step (130, 0.0f, 0).action, PendingStageResult::Action::none);   // block not reached yet

    // Both hits are due at 130, yet one call fires only the head, so the second goes out on the
    // next sample.
    result = step (130, 0.0f, 1);
    EXPECT_EQ (result.action, PendingStageResult::Action::fireAttempted);
    EXPECT_TRUE (result.fired.fired);
    EXPECT_EQ (result.fired.onsetSample, 100);
    EXPECT_FLOAT_EQ (result.fired.hitStrength, 0.6f);   // raised while it waited
    EXPECT_EQ (queue.size(), 1);

    result = step (131, 0.0f, 1);
    EXPECT_TRUE (result.fired.fired);
    EXPECT_EQ (result.fired.onsetSample, 105);
    EXPECT_EQ (firing.voices.countActive(), 2);
    // Each fired hit sets 2 and clears 4 under its own serial, in firing order; a masked hit does
    // the reverse.
    EXPECT_EQ (link.flagUpdates, (std::vector<std::tuple<int, int, int>> { { 3, 2, 4 }, { 4, 2, 4 } }));
}

TEST (PendingHitStage, DueHitsAreDroppedWhenNothingIsLoadedOrTheLinkMasksThem)
{
    LayerSetPublisher publisher;
    publisher.publish (0, LayerSetBuilder::build (makeFullImpulseGrid (1)));
    BlockLayerSets block (publisher);
    HitFiring firing;
    firing.prepare (1);

    for (bool masked : { false, true })
    {
        PendingHitQueue queue;
        OnsetCandidateRing ring;
        FakeLink link;
        link.mask = masked;
        ring.add (100, 0.5f, 0.5f);
        queue.queueFromCandidates (ring, clockAt (100, 10, 10), 9, noWidening);
        // Both flags change together, so each pass has exactly one reason for a drop.
        const bool loaded = masked;   // unmasked case: nothing loaded
        const auto result = runPendingStage (queue, firing, link, block.all(), loaded, SlotControls {}, 0.0f, 110, 110, 0);
        EXPECT_EQ (result.action, masked ? PendingStageResult::Action::droppedMasked
                                         : PendingStageResult::Action::droppedNothingLoaded);
        EXPECT_EQ (queue.size(), 0);
        // A hit dropped because nothing is loaded still reports its level for display. A masked
        // one reports 0, and only the masked one updates its link flags.
        EXPECT_EQ (result.displayPendingHitLevel, masked ? 0.0f : 0.5f);
        EXPECT_EQ (link.flagUpdates.size(), masked ? 1u : 0u);
        if (masked)
        {
            EXPECT_EQ (link.flagUpdates[0], std::make_tuple (9, 4, 2));
        }
    }
    EXPECT_EQ (firing.voices.countActive(), 0);
}
