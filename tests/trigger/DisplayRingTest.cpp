#include <gtest/gtest.h>
#include "diagnostics/DetectionDisplayRing.h"
#include "RealtimeCounters.h"
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Frames carry a serial number in their slot bytes and a matching check value
// in their floats, so a torn or misordered copy is visible.
void stampSerial (DisplayFrame& f, uint32_t serial)
{
    for (int i = 0; i < 4; ++i)
        f.slotLayers[i] = (uint8_t) (serial >> (8 * i));
    f.rawPeak = (float) (serial % 1000) / 1000.0f;
    f.hitAgeFrames = (float) (serial % 1024);
    f.suppressorBodyEnv = f.rawPeak;
}

uint32_t serialOf (const DisplayFrame& f)
{
    uint32_t serial = 0;
    for (int i = 0; i < 4; ++i)
        serial |= (uint32_t) f.slotLayers[i] << (8 * i);
    return serial;
}

bool isIntact (const DisplayFrame& f)
{
    const auto serial = serialOf (f);
    return f.rawPeak == (float) (serial % 1000) / 1000.0f
        && f.hitAgeFrames == (float) (serial % 1024)
        && f.suppressorBodyEnv == f.rawPeak;
}

DisplayFrame frameWithSerial (uint32_t serial)
{
    DisplayFrame f;
    stampSerial (f, serial);
    return f;
}

struct AccumulatorFixture : ::testing::Test
{
    std::unique_ptr<DetectionDisplayRing> ring = std::make_unique<DetectionDisplayRing>();
    DisplayFrameAccumulator accumulator;
    DisplayHitState hits;
    int64_t timingSample = 0;

    // Feeds samples one by one; returns the timing samples (1-based count) at which frames completed.
    std::vector<int64_t> feed (int numSamples, const DisplaySample& sample = {})
    {
        std::vector<int64_t> completions;
        for (int i = 0; i < numSamples; ++i)
        {
            ++timingSample;
            if (accumulator.addSample (sample, hits, timingSample, 0.25f, *ring))
                completions.push_back (timingSample);
        }
        return completions;
    }

    DisplayFrame takeOne()
    {
        DisplayFrame f;
        EXPECT_EQ (ring->drain (&f, 1), 1);
        return f;
    }
};
} // namespace

TEST_F (AccumulatorFixture, PushesOneFrameEvery288SamplesAcrossBlocksOf64)
{
    std::vector<int64_t> completions;
    for (int block = 0; block < 27; ++block)  // 1728 samples = 6 frames
        for (auto c : feed (64))
            completions.push_back (c);

    EXPECT_EQ (completions, (std::vector<int64_t> { 288, 576, 864, 1152, 1440, 1728 }));
    EXPECT_EQ (ring->getNumReady(), 6);
    EXPECT_EQ (accumulator.getSampleCount(), 0);
}

TEST_F (AccumulatorFixture, FrameHoldsMaximaClampedValuesAndSignedLargestInput)
{
    DisplaySample s;
    s.rawPeak = 0.4f;
    s.triggerSignal = 1.7f;                // clamped to 1
    s.normalizedTimingNovelty = 3.0f;      // shown as 3 / 6
    s.inputSample = -0.6f;
    feed (100, s);

    s.rawPeak = 0.2f;                      // lower: the maximum stays
    s.triggerSignal = std::numeric_limits<float>::quiet_NaN();  // not a number never raises
    s.inputSample = 0.6f;                  // same magnitude: the first sign stays
    s.suppressedFrameMagnitude = -0.3f;    // a maximum starts at 0
    feed (188, s);

    const auto f = takeOne();
    EXPECT_FLOAT_EQ (f.rawPeak, 0.4f);
    EXPECT_FLOAT_EQ (f.triggerSignal, 1.0f);
    EXPECT_FLOAT_EQ (f.timingNovelty, 0.5f);
    EXPECT_FLOAT_EQ (f.largestInputSample, -0.6f);
    EXPECT_FLOAT_EQ (f.suppressedFrameMagnitude, 0.0f);
    EXPECT_FLOAT_EQ (f.thresholdAmp, 0.25f);

    feed (288);
    const auto next = takeOne();
    EXPECT_FLOAT_EQ (next.rawPeak, 0.0f);  // running values restart each frame
    EXPECT_FLOAT_EQ (next.largestInputSample, 0.0f);
}

TEST_F (AccumulatorFixture, FiredHitShowsOnceAndKeepsItsStrengthLayerAndRoundRobin)
{
    feed (100);
    hits.displayHitFired = true;
    hits.displayVoiceStarted = true;
    hits.displayVoiceStartSample = timingSample - 44;
    hits.displayHitStrength = 0.8f;
    hits.displayHitVelocity = 1.5f;  // clamped
    hits.displayLayer = 300;         // clamped to 255
    hits.displayRoundRobin = 3;
    hits.displaySlotMask = 0b0101;
    hits.displaySlotLayers[0] = 7;
    hits.displaySlotLayers[2] = -4;  // clamped to 0
    hits.displaySlotRoundRobins[2] = 2;
    feed (188);

    const auto hit = takeOne();
    EXPECT_TRUE (hit.hitFired);
    EXPECT_TRUE (hit.voiceStarted);
    EXPECT_TRUE (hit.voiceInFrame);
    EXPECT_FLOAT_EQ (hit.hitAgeFrames, (288.0f - 100.0f + 44.0f) / 288.0f);
    EXPECT_FLOAT_EQ (hit.hitStrength, 0.8f);
    EXPECT_FLOAT_EQ (hit.hitVelocity, 1.0f);
    EXPECT_EQ (hit.layer, 255);
    EXPECT_EQ (hit.roundRobin, 3);
    EXPECT_EQ (hit.slotMask, 0b0101);
    EXPECT_EQ (hit.slotLayers[0], 7);
    EXPECT_EQ (hit.slotLayers[2], 0);
    EXPECT_EQ (hit.slotRoundRobins[2], 2);

    feed (288);
    const auto after = takeOne();
    EXPECT_FALSE (after.hitFired);
    EXPECT_FALSE (after.voiceStarted);
    EXPECT_FALSE (after.voiceInFrame);
    EXPECT_EQ (after.slotMask, 0);
    EXPECT_EQ (after.slotLayers[0], 0);
    EXPECT_FLOAT_EQ (after.hitAgeFrames, 0.0f);
    EXPECT_FLOAT_EQ (after.hitStrength, 0.8f);
    EXPECT_FLOAT_EQ (after.hitVelocity, 1.0f);
    EXPECT_EQ (after.layer, 255);
    EXPECT_EQ (after.roundRobin, 3);
}

TEST_F (AccumulatorFixture, PreviewVoiceSetsVoiceStartedWithoutHitFired)
{
    hits.displayVoiceStarted = true;
    hits.displaySlotMask = 0b0010;
    feed (288);

    const auto f = takeOne();
    EXPECT_TRUE (f.voiceStarted);
    EXPECT_TRUE (f.voiceInFrame);
    EXPECT_FALSE (f.hitFired);
    EXPECT_EQ (f.slotMask, 0b0010);
    EXPECT_FLOAT_EQ (f.hitAgeFrames, 0.0f);  // no start sample recorded
}

TEST (DisplayRing, DrainsAtMost512InOrder)
{
    auto ring = std::make_unique<DetectionDisplayRing>();
    for (uint32_t i = 0; i < 700; ++i)
        ring->push (frameWithSerial (i));

    std::vector<DisplayFrame> out (DetectionDisplayRing::maxFramesPerDrain);
    ASSERT_EQ (ring->drain (out.data()), 512);
    EXPECT_EQ (serialOf (out[0]), 0u);
    EXPECT_EQ (serialOf (out[511]), 511u);

    ASSERT_EQ (ring->drain (out.data()), 188);
    EXPECT_EQ (serialOf (out[0]), 512u);
    EXPECT_EQ (ring->drain (out.data()), 0);
}

TEST (DisplayRing, FullRingDropsTheOldestSoTheNewest4095Remain)
{
    auto ring = std::make_unique<DetectionDisplayRing>();
    for (uint32_t i = 0; i < 4095; ++i)
        ring->push (frameWithSerial (i));
    EXPECT_EQ (ring->getNumReady(), 4095);

    for (uint32_t i = 4095; i < 5000; ++i)
        ring->push (frameWithSerial (i));
    EXPECT_EQ (ring->getNumReady(), 4095);

    std::vector<DisplayFrame> out (512);
    ASSERT_EQ (ring->drain (out.data()), 512);
    EXPECT_EQ (serialOf (out[0]), 5000u - 4095u);

    ring->reset();
    EXPECT_EQ (ring->getNumReady(), 0);
}

TEST (PeakMeter, RisesClampsAt12dBAndIgnoresNonFiniteValues)
{
    struct Case { float start, value, expected; };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f },
        { 0.5f, 0.2f, 0.5f },                                   // only rises
        { 0.0f, std::pow (10.0f, 15.0f / 20.0f), maxMeterLevel },  // +15 dB shows +12 dB
        { 0.3f, nan, 0.3f },
        { 0.3f, inf, 0.3f },
        { 0.3f, -inf, 0.3f },
        { 0.0f, -0.7f, 0.0f },
    };

    for (const auto& c : cases)
    {
        std::atomic<float> meter { c.start };
        updatePeakMeter (meter, c.value);
        EXPECT_FLOAT_EQ (meter.load(), c.expected) << "start " << c.start << " value " << c.value;
    }
}

TEST (DisplayRing, AudioThreadSideNeitherAllocatesNorLocks)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    auto ring = std::make_unique<DetectionDisplayRing>();
    DisplayFrameAccumulator accumulator;
    DisplayHitState hits;
    std::atomic<float> meter { 0.0f };
    DisplaySample sample;
    sample.rawPeak = 0.5f;

    RealtimeCounters::start();
    for (int i = 0; i < 288 * 5000; ++i)  // overflows the ring
    {
        hits.displayVoiceStarted = (i % 1000) == 0;
        accumulator.addSample (sample, hits, i, 0.1f, *ring);
        updatePeakMeter (meter, (float) (i % 7));
    }
    const auto counts = RealtimeCounters::stop();

    EXPECT_EQ (counts.allocations, 0);
    EXPECT_EQ (counts.frees, 0);
    EXPECT_EQ (counts.locks, 0);
    EXPECT_EQ (ring->getNumReady(), DetectionDisplayRing::capacity - 1);
}

namespace
{
// Lets the producer push while the consumer sits between copying and re-checking.
struct OvertakenRing : DetectionDisplayRing
{
    int framesToPushDuringCopy = 0;
    uint32_t nextSerial = 0;

    void afterCopyBeforeRecheck() noexcept override
    {
        for (; framesToPushDuringCopy > 0; --framesToPushDuringCopy)
            push (frameWithSerial (nextSerial++));
    }
};
} // namespace

TEST (DisplayRing, ConsumerDiscardsFramesTheProducerDroppedWhileTheyWereCopied)
{
    struct Case { int pushedDuringCopy; int expectedCount; uint32_t expectedFirst; };
    // Full ring of serials 0..4094; the consumer copies 512 from serial 0.
    // Each push during the copy drops the oldest frame (and rewrites the slot
    // behind it); only the copies at or after the new read index survive. A
    // producer that laps the whole ring meanwhile must not look like no move.
    const Case cases[] = { { 0, 512, 0 }, { 1, 511, 1 }, { 100, 412, 100 }, { 600, 0, 0 },
                           { DetectionDisplayRing::capacity, 0, 0 }, { DetectionDisplayRing::capacity + 100, 0, 0 } };

    for (const auto& c : cases)
    {
        auto ring = std::make_unique<OvertakenRing>();
        for (; ring->nextSerial < 4095; ++ring->nextSerial)
            ring->push (frameWithSerial (ring->nextSerial));

        ring->framesToPushDuringCopy = c.pushedDuringCopy;
        std::vector<DisplayFrame> out (512);
        const auto n = ring->drain (out.data());

        ASSERT_EQ (n, c.expectedCount) << c.pushedDuringCopy;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (serialOf (out[(size_t) i]), c.expectedFirst + (uint32_t) i);

        // The next drain continues with the oldest frame still in the ring, in order.
        const auto next = ring->drain (out.data(), 1);
        ASSERT_EQ (next, 1);
        EXPECT_EQ (serialOf (out[0]), std::max<uint32_t> (512, (uint32_t) c.pushedDuringCopy)) << c.pushedDuringCopy;
    }
}

// Producer and consumer on their own threads. The producer pushes without
// pause while the consumer stalls now and then, so the ring overflows and the
// producer drops frames while the consumer is copying: every drained frame
// must be intact and in order, and the last frame pushed must arrive.
TEST (TsanDisplayRing, ConcurrentProducerAndStallingConsumerSeeOnlyIntactFramesInOrder)
{
    auto ring = std::make_unique<DetectionDisplayRing>();
    std::atomic<bool> stop { false };
    std::atomic<uint32_t> pushed { 0 };

    std::thread producer ([&]
    {
        for (uint32_t serial = 1; ! stop.load (std::memory_order_relaxed); ++serial)
        {
            ring->push (frameWithSerial (serial));
            pushed.store (serial, std::memory_order_relaxed);
        }
    });

    std::vector<DisplayFrame> out (512);
    uint32_t lastSerial = 0, received = 0;
    bool allIntact = true, inOrder = true;

    auto drainOnce = [&]
    {
        const auto n = ring->drain (out.data());
        for (int i = 0; i < n; ++i)
        {
            allIntact = allIntact && isIntact (out[(size_t) i]);
            inOrder = inOrder && serialOf (out[(size_t) i]) > lastSerial;
            lastSerial = serialOf (out[(size_t) i]);
        }
        received += (uint32_t) n;
        return n;
    };

    for (int tick = 0; tick < 2000; ++tick)
    {
        drainOnce();
        if (tick % 100 == 0)
        {
            // A stalled editor tick, long enough for the producer to overrun the ring
            // however the threads are scheduled.
            const auto pushedBeforeStall = pushed.load();
            while (pushed.load() - pushedBeforeStall < 2 * 4096)
                std::this_thread::yield();
        }
    }

    stop = true;
    producer.join();
    while (drainOnce() > 0) {}

    EXPECT_TRUE (allIntact);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (lastSerial, pushed.load());
    EXPECT_LT (received, pushed.load());  // frames were dropped while the consumer stalled
}
