/*
 * Runs processBlock on a thread of its own through learning, capturing and preview, and counts the
 * heap calls and locks of each call. The records of all phases go into one list, which is judged
 * at the end, so a block number in a failure counts from the first phase on. A block that stores
 * no take must leave the heap alone, and one that stores a take may lock once more than others.
 */
#include "SamplerRig.h"
#include "RealTimeCounters.h"
#include <thread>

namespace
{
struct BlockRecord
{
    realtime::Counts counts;
    bool storedTake = false;
    bool muted = false;
};

// Runs blocks of the signal on a thread of its own, as the device does,
// counting each processBlock call.
std::vector<BlockRecord> runOnDeviceThread (SamplerRig& rig, juce::int64 numSamples, const SamplerRig::Signal& signal)
{
    std::vector<BlockRecord> records;
    records.reserve ((size_t) (numSamples / rig.block + 2));

    std::thread device ([&]
    {
        auto& p = rig.processor;
        juce::AudioBuffer<float> buffer (rig.inputs, rig.block);
        juce::MidiBuffer midi;
        // Whole blocks only, rounded up: 3000 samples in blocks of 256 become 12 blocks, or 3072
        // samples.
        for (juce::int64 done = 0; done < numSamples; done += rig.block)
        {
            for (int channel = 0; channel < rig.inputs; ++channel)
                for (int i = 0; i < rig.block; ++i)
                    buffer.setSample (channel, i, signal (channel, rig.position + i));

            // Read outside the counted call, so that its own cost is not charged to the block.
            const auto takesBefore = rig.takeCount();
            BlockRecord record;
            record.muted = p.muteOutput.load();
            record.counts = realtime::count ([&] { p.processBlock (buffer, midi); });
            record.storedTake = rig.takeCount() != takesBefore;
            records.push_back (record);
            rig.position += rig.block;
        }
    });
    // Only after the join may the test thread read the records and rig.position without a race.
    device.join();
    return records;
}

// A burst of 600 samples starts 1000 samples into each period, at 0.6, 0.5, 0.4 and 0.3 in turn
// and then again from 0.6. Channel 0 gets it in full, channel 3 stays silent and the others get
// half. The index must not lie before from.
SamplerRig::Signal hitsEvery (juce::int64 period, juce::int64 from)
{
    return [=] (int channel, juce::int64 index)
    {
        const auto phase = (index - from) % period;
        const auto level = (phase >= 1000 && phase < 1600) ? 0.6f - 0.1f * (float) ((index - from) / period % 4) : 0.0f;
        return channel == 3 ? 0.0f : level * (channel == 0 ? 1.0f : 0.5f);
    };
}
} // namespace

TEST (RealTimeSafety, DeviceThreadAllocatesAndLocksOnlyWhereAllowed)
{
    if (! realtime::available())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    SamplerRig rig (44100.0, 4, 2, 256);
    auto& p = rig.processor;
    p.setSlotInput (1, 1, true);

    std::vector<BlockRecord> all;
    const auto keep = [&all] (const std::vector<BlockRecord>& records) { all.insert (all.end(), records.begin(), records.end()); };

    // Idle: meters, display and a whole learning pass.
    p.learnRequestSlot = 0;
    keep (runOnDeviceThread (rig, p.learnDuration + 4096, SamplerRig::silence));
    ASSERT_TRUE (p.allActiveSlotsLearned());

    // Listening: waiting, capturing and storing, with a rename in between.
    rig.arm();
    keep (runOnDeviceThread (rig, 100000, hitsEvery (25000, rig.position)));
    // Renamed between two runs, while no device thread exists.
    p.setSlotName (1, "Overheads");
    keep (runOnDeviceThread (rig, 100000, hitsEvery (25000, rig.position)));
    ASSERT_GE (rig.takeCount(), 6);

    // Preview playing while listening, replaced mid-way (fade-out), then muted.
    ASSERT_TRUE (p.previewCell (0, 0, 0));
    keep (runOnDeviceThread (rig, 3000, hitsEvery (25000, rig.position)));
    ASSERT_TRUE (p.previewCell (0, 1, 1));
    keep (runOnDeviceThread (rig, 30000, hitsEvery (25000, rig.position)));
    p.muteOutput = true;
    ASSERT_TRUE (p.previewCell (0, 2, 0));
    keep (runOnDeviceThread (rig, 60000, hitsEvery (25000, rig.position)));

    int stores = 0;
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& r = all[i];
        // A block costs one lock for the preview, and none while the output is muted.
        const auto previewLocks = r.muted ? 0 : 1;
        if (r.storedTake)
        {
            ++stores;
            EXPECT_EQ (r.counts.locks, previewLocks + 1) << "block " << i;   // the takes mutex, once
            // Heap calls are allowed in a block that stores a take, so they are not checked.
            continue;
        }
        EXPECT_EQ (r.counts.allocations, 0) << "block " << i;
        EXPECT_EQ (r.counts.frees, 0) << "block " << i;
        EXPECT_EQ (r.counts.locks, previewLocks) << "block " << i;
    }
    // Fourteen bursts are sent (4 + 4 + 1 + 2 + 3). Without this bound the test could pass with
    // the storing case hardly tried.
    EXPECT_GE (stores, 8);
}
