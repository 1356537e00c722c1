/*
 * Feeds constant-level input through the rig and checks the display entries the processor
 * publishes: which input level a stretch of samples leaves in the ring, where the ring wraps, and
 * that a take begins it afresh. The index checks depend on runs that are whole multiples of one
 * entry.
 */
#include "SamplerRig.h"

namespace
{
constexpr int entrySamples = 220;   // 5 ms at 44.1 kHz

std::vector<float> historyEntries (TovaruautosamplerAudioProcessor& p, int count)
{
    std::vector<float> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back (p.displayHistory[i].load());
    return entries;
}
} // namespace

TEST (DisplayHistory, IdleInputShowsTheSelectedSlotOrElseAllInputs)
{
    SamplerRig rig;
    auto& p = rig.processor;

    // Entries hold magnitudes, so -0.3 appears as 0.3; the louder 0.7 on channel 1 stays out while
    // slot 0's own input has signal.
    rig.run (entrySamples * 10, [] (int channel, juce::int64) { return channel == 0 ? -0.3f : 0.7f; });
    EXPECT_TRUE (p.displayActive.load());
    EXPECT_FALSE (p.displayFromPreview.load());
    EXPECT_EQ (p.displaySlot.load(), 0);
    EXPECT_EQ (p.displayLastIndex.load(), 9);
    EXPECT_EQ (historyEntries (p, 10), std::vector<float> (10, 0.3f));

    // The selected slot is silent: the entries show the loudest input instead.
    rig.run (entrySamples, [] (int channel, juce::int64) { return channel == 0 ? 0.0f : 0.7f; });
    EXPECT_EQ (p.displayHistory[10].load(), 0.7f);

    // The ring holds 192 entries and wraps.
    rig.runSilence (entrySamples * 189);
    // 10 + 1 + 189 entries make 200; the last has index 199, and 199 mod 192 is 7.
    EXPECT_EQ (p.displayLastIndex.load(), 7);
    EXPECT_EQ (p.displayWriteIndex.load(), 8);
}

TEST (DisplayHistory, ATakeStartsWithAnEmptyHistory)
{
    SamplerRig rig;
    auto& p = rig.processor;
    rig.learnSilence();
    rig.arm();
    rig.run (entrySamples * 50, [] (int, juce::int64) { return 0.005f; });
    ASSERT_GE (p.displayLastIndex.load(), 0);

    const auto hitStart = rig.position;
    rig.run (entrySamples * 3, [hitStart] (int channel, juce::int64 index)
    {
        return channel == 0 ? (index == hitStart ? 0.9f : 0.5f) : 0.0f;
    });
    ASSERT_TRUE (p.capturing.load());
    // Fifty idle entries came before, yet the last index is 2 and entry 3 reads zero.
    EXPECT_EQ (p.displayLastIndex.load(), 2);
    EXPECT_EQ (historyEntries (p, 4), (std::vector<float> { 0.9f, 0.5f, 0.5f, 0.0f }));
}

TEST (DisplayHistory, ListeningMetersFollowTheLead)
{
    SamplerRig rig;
    auto& p = rig.processor;
    p.setSlotInput (1, 1, false);
    rig.learnSilence();
    p.getStatus();
    rig.arm();
    rig.run (512, [] (int channel, juce::int64) { return channel == 0 ? 0.01f : 0.2f; });

    // 20 log10(0.01) is -40 dB; following channel 1's 0.2 would give about -14 dB.
    EXPECT_NEAR (p.getStatus().inputPeakDb, -40.0f, 1.0e-3f);
    EXPECT_NEAR (p.slotInputPeaks[1].exchange (0.0f), 0.2f, 1.0e-6f);
    EXPECT_EQ (p.slotInputPeaks[1].load(), 0.0f);
}
