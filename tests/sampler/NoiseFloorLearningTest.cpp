/*
 * Drives the processor's noise floor learning with generated input and checks the status, the
 * learned floors and their limits. A test writes a slot number to learnRequestSlot, runs blocks
 * through the rig and then reads the result; the request is taken up by the blocks, so nothing is
 * learned until some have run. One request starts a pass of five seconds that covers the slots
 * with an input, whichever of them asked.
 */
#include "SamplerRig.h"
#include <random>

TEST (NoiseFloorLearning, OneRequestLearnsEveryActiveSlotWithProgress)
{
    SamplerRig rig;
    auto& p = rig.processor;
    p.setSlotInput (2, 1, false);

    p.learnRequestSlot = 2;
    auto requested = p.getNoiseLearnStatus (2);
    // No block has run yet, so only the slot that asked shows as learning; slot 0 joins once a
    // block takes the request.
    EXPECT_TRUE (requested.learning);
    EXPECT_EQ (requested.slot, 2);
    EXPECT_EQ (requested.secondsLeft, 5);
    EXPECT_EQ (requested.progress, 0.0f);
    EXPECT_FALSE (p.getNoiseLearnStatus (0).learning);

    rig.runSilence (rig.samples (2.5));
    const auto halfway = p.getNoiseLearnStatus (0);
    EXPECT_TRUE (halfway.learning);
    EXPECT_EQ (halfway.slot, 2);
    // 2.5 s are left here, and the status rounds them up to 3.
    EXPECT_EQ (halfway.secondsLeft, 3);
    EXPECT_NEAR (halfway.progress, 0.5f, 0.01f);
    EXPECT_EQ (p.learnRequestSlot.load(), -1);

    rig.runSilence (rig.samples (2.5) + rig.block);
    for (int slot : { 0, 2 })
    {
        const auto status = p.getNoiseLearnStatus (slot);
        EXPECT_FALSE (status.learning) << slot;
        EXPECT_TRUE (status.learned) << slot;
        EXPECT_EQ (status.floorDb, -80.0f) << slot;   // digital silence
    }
    EXPECT_TRUE (p.allActiveSlotsLearned());
    // Slot 1 has no input here, so the pass leaves it out.
    EXPECT_FALSE (p.noiseFloorLearned[1].load());
}

TEST (NoiseFloorLearning, RequestWithoutAnActiveSlotIsUsedUp)
{
    SamplerRig rig;
    auto& p = rig.processor;
    // Input -1 makes slot 0 inactive. The request must still go, or it would start a pass later,
    // once some slot gets an input.
    p.setSlotInput (0, -1, false);
    p.learnRequestSlot = 0;
    rig.runSilence (rig.block);
    EXPECT_EQ (p.learnRequestSlot.load(), -1);
    EXPECT_FALSE (p.getNoiseLearnStatus (0).learning);
    EXPECT_EQ (p.learnSamplesRemaining.load(), 0);
}

TEST (NoiseFloorLearning, SlotWithoutDataStaysUnlearned)
{
    SamplerRig rig;   // device inputs 0 and 1 only
    auto& p = rig.processor;
    // Input 5 does not exist on this rig: the slot counts as active but gets no samples, which
    // keeps allActiveSlotsLearned false.
    p.setSlotInput (1, 5, false);
    rig.learnSilence();
    EXPECT_TRUE (p.noiseFloorLearned[0].load());
    EXPECT_FALSE (p.noiseFloorLearned[1].load());
    EXPECT_EQ (p.noiseFloorDb[1].load(), -80.0f);
    EXPECT_FALSE (p.allActiveSlotsLearned());
}

TEST (NoiseFloorLearning, FloorIsTheEightiethPercentileOfWindowLevels)
{
    // 5 s at 48 kHz: 100 windows of 50 ms, each at its own level, shuffled.
    SamplerRig rig (48000.0);
    auto& p = rig.processor;
    std::vector<float> levels;
    // Levels run from 0.0001 to 0.01. Sorted, index 79 holds 0.008, which is about -41.94 dB.
    for (int w = 0; w < 100; ++w)
        levels.push_back (1.0e-4f * (float) (w + 1));
    std::shuffle (levels.begin(), levels.end(), std::mt19937 (7));

    p.learnRequestSlot = 0;
    const auto passStart = rig.position;
    rig.run (p.learnDuration + rig.block, [&] (int, juce::int64 index)
    {
        const auto window = (size_t) ((index - passStart) / 2400);
        // Alternating signs give a window whose peak and RMS both equal its level.
        const auto sign = (index % 2 == 0) ? 1.0f : -1.0f;
        return window < levels.size() ? sign * levels[window] : 0.0f;
    });

    ASSERT_TRUE (p.noiseFloorLearned[0].load());
    EXPECT_NEAR (p.noiseFloorDb[0].load(), 20.0f * std::log10 (0.008f), 1.0e-3f);   // index 79 sorted
}

TEST (NoiseFloorLearning, FloorsAreClampedToTheirRange)
{
    // 0.1 is -20 dB and is held at -30, 3.1623e-6 is -110 dB and is raised to -96, and 0.001 is
    // -60 dB and stays.
    const std::pair<float, float> cases[] = { { 0.1f, -30.0f }, { 3.1623e-6f, -96.0f }, { 0.001f, -60.0f } };
    for (auto [level, expectedDb] : cases)
    {
        SamplerRig rig;
        rig.processor.learnRequestSlot = 0;
        rig.run (rig.processor.learnDuration + rig.block, [level = level] (int, juce::int64) { return level; });
        EXPECT_NEAR (rig.processor.noiseFloorDb[0].load(), expectedDb, 1.0e-3f) << level;
    }
}

TEST (NoiseFloorLearning, ResetOrRerouteDuringAPassCancelsIt)
{
    for (bool reroute : { false, true })
    {
        SamplerRig rig;
        auto& p = rig.processor;
        p.setSlotInput (1, 1, false);
        p.learnRequestSlot = 0;
        rig.runSilence (rig.samples (1.0));
        ASSERT_TRUE (p.getNoiseLearnStatus (1).learning);

        if (reroute)
            p.setSlotInput (1, 0, true);   // slot 1 is in the pass: every floor is forgotten
        else
            p.resetNoiseFloors();

        EXPECT_FALSE (p.getNoiseLearnStatus (0).learning);
        // With the second already run, this would finish the pass if it were still going, so
        // unlearned flags show that it was cancelled.
        rig.runSilence (rig.samples (5.0));
        EXPECT_FALSE (p.noiseFloorLearned[0].load()) << reroute;
        EXPECT_FALSE (p.noiseFloorLearned[1].load()) << reroute;
    }
}
