/*
 * Checks how slot settings are clamped, named and turned into a channel layout, and how levels are
 * measured against the noise floors. Each test builds its own rig, which prepares the processor,
 * then calls the setters directly and reads the public fields back; only the meter test runs audio
 * through it. Slots count from 0 to 4, and -1 stands for no input or no channel. Steps within a
 * test build on each other, because one processor keeps its state throughout.
 */
#include "SamplerRig.h"

namespace
{
using Processor = TovaruautosamplerAudioProcessor;
}

TEST (SlotRouting, GridAndRetriggerAreClamped)
{
    SamplerRig rig;
    auto& p = rig.processor;

    // The two bounds hold separately: columns stay within 1 to 12 and rows within 1 to 5, so (0,
    // 9) gives 1 by 5 and (40, 0) gives 12 by 1.
    p.setGridSize (0, 9);
    EXPECT_EQ (p.columns.load(), 1);
    EXPECT_EQ (p.rows.load(), 5);
    p.setGridSize (40, 0);
    EXPECT_EQ (p.columns.load(), 12);
    EXPECT_EQ (p.rows.load(), 1);

    // Pairs of given and stored values: 5 rises to 20 and 900 falls to 500, while 20, on the bound
    // itself, and 123 stay as they are.
    const std::pair<int, int> retriggerCases[] = { { 5, 20 }, { 900, 500 }, { 20, 20 }, { 123, 123 } };
    for (auto [given, stored] : retriggerCases)
    {
        p.setRetriggerMs (given);
        EXPECT_EQ (p.retriggerMs.load(), stored) << given;
    }
}

TEST (SlotRouting, SlotNamesAreTrimmedDefaultedAndMadeUnique)
{
    SamplerRig rig;
    auto& p = rig.processor;

    struct Case { int slot; const char* given; const char* stored; };
    // The order of the rows matters. SNARE in slot 4 clashes with Snare, which the row before
    // stored in slot 1, and gets the suffix _5, its slot number counted from 1. A blank name
    // becomes SLOT5 by the same count.
    const Case cases[] = {
        { 0, "Kick", "Kick" },
        { 2, "kICK", "kICK_3" },          // another slot has it in other letter case
        { 3, "  sl4 ", "SLOT4" },          // legacy default
        { 4, "   ", "SLOT5" },
        { 1, " Snare  ", "Snare" },
        { 4, "SNARE", "SNARE_5" },
        { 7, "Ignored", nullptr },
    };
    for (const auto& c : cases)
    {
        p.setSlotName (c.slot, c.given);
        // Slot 7 does not exist, so there is no name to read back; its row only makes the call.
        if (c.stored != nullptr)
        {
            EXPECT_EQ (p.slots[(size_t) c.slot].name, juce::String (c.stored)) << c.given;
        }
    }

    // The layout (what a take copies) sees the names in force.
    const auto layout = p.getChannelLayout();
    EXPECT_EQ (layout.slotNames[0], "Kick");
    EXPECT_EQ (layout.slotNames[4], "SNARE_5");
}

TEST (SlotRouting, InputsAreClampedAndChangesForgetTheFloor)
{
    SamplerRig rig (44100.0, 16);
    auto& p = rig.processor;
    p.noiseFloorDb[2] = -50.0f;
    p.noiseFloorLearned[2] = true;

    // A stereo slot takes its input and the one after it, so of inputs 0 to 15 the last possible
    // start is 14. Mono may use 15, as shown further down.
    p.setSlotInput (2, 15, true);
    EXPECT_EQ (p.slots[2].input.get(), 14);
    EXPECT_TRUE (p.slots[2].stereo.get());
    EXPECT_TRUE (p.slots[2].enabled.get());
    EXPECT_FALSE (p.noiseFloorLearned[2].load());
    EXPECT_EQ (p.noiseFloorDb[2].load(), -80.0f);

    p.noiseFloorDb[2] = -50.0f;
    p.noiseFloorLearned[2] = true;
    p.setSlotInput (2, 14, true);   // unchanged route keeps the floor
    EXPECT_TRUE (p.noiseFloorLearned[2].load());

    p.setSlotInput (2, 99, false);
    EXPECT_EQ (p.slots[2].input.get(), 15);
    EXPECT_FALSE (p.slots[2].stereo.get());

    // Any negative input is stored as -1, and that also clears stereo and enabled, although stereo
    // was asked for.
    p.setSlotInput (2, -7, true);
    EXPECT_EQ (p.slots[2].input.get(), -1);
    EXPECT_FALSE (p.slots[2].stereo.get());
    EXPECT_FALSE (p.slots[2].enabled.get());
}

TEST (SlotRouting, ChannelLayoutFollowsActiveSlotsAndLead)
{
    SamplerRig rig (44100.0, 8);
    auto& p = rig.processor;

    // Slot 0 was the only active slot, so nothing is left to record. The layout still names slot 0
    // with one channel as lead, and having no active slot does not count as all learned.
    p.setSlotInput (0, -1, false);
    auto empty = p.getChannelLayout();
    EXPECT_EQ (empty.totalChannels, 0);
    EXPECT_EQ (empty.leadStartChannel, 0);
    EXPECT_EQ (empty.leadNumChannels, 1);
    EXPECT_EQ (empty.leadSlot, 0);
    EXPECT_FALSE (p.allActiveSlotsLearned());

    p.setSlotInput (1, 2, true);
    p.setSlotInput (3, 5, false);
    p.setSlotInput (4, 6, true);
    p.slots[4].enabled = false;   // routed but disabled: not active

    const auto layout = p.getChannelLayout();
    // Active slots are packed in slot order whatever their device inputs: slot 1 takes channels 0
    // and 1, slot 3 takes channel 2, which makes 3 in all.
    EXPECT_EQ (layout.totalChannels, 3);
    EXPECT_EQ (layout.startChannel[1], 0);
    EXPECT_EQ (layout.numChannels[1], 2);
    EXPECT_EQ (layout.startChannel[3], 2);
    EXPECT_EQ (layout.numChannels[3], 1);
    EXPECT_EQ (layout.startChannel[4], -1);
    EXPECT_EQ (layout.numChannels[4], 0);
    // The requested lead (slot 0) has no input: the next active slot leads.
    EXPECT_EQ (p.leadSlot.load(), 1);
    EXPECT_EQ (layout.leadSlot, 1);
    EXPECT_EQ (layout.leadStartChannel, 0);
    EXPECT_EQ (layout.leadNumChannels, 2);

    EXPECT_EQ (p.resolveLeadSlot (4), 1);   // cyclic search from 4
    EXPECT_EQ (p.resolveLeadSlot (3), 3);
    // A negative start gives the same result as 0. Wrapped round to 2 it would have found slot 3
    // instead.
    EXPECT_EQ (p.resolveLeadSlot (-3), 1);

    p.setLeadSlot (7);
    // The wish and the lead in force are kept apart: the request is still 0 while slot 1 leads,
    // and an invalid slot changes neither.
    EXPECT_EQ (p.requestedLeadSlot.load(), 0);
    p.setLeadSlot (3);
    EXPECT_EQ (p.leadSlot.load(), 3);
    EXPECT_TRUE (p.getSlotInfo (3).isLead);
}

TEST (SlotRouting, InputChannelMapGivesConsecutivePositionsAndForgetsFloors)
{
    SamplerRig rig;
    auto& p = rig.processor;
    p.noiseFloorLearned[0] = true;

    juce::BigInteger active;
    active.setBit (1);
    active.setBit (4);
    active.setBit (5);
    p.setInputChannelMap (active);

    // Indexed by device channel: channels 1, 4 and 5 are active, so they get positions 0, 1 and 2,
    // and the others -1.
    const int expected[] = { -1, 0, -1, -1, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ (p.inputChannelMap[channel].get(), expected[channel]) << channel;
    EXPECT_FALSE (p.noiseFloorLearned[0].load());

    p.noiseFloorLearned[0] = true;
    p.setInputChannelMap (active);   // same map: floors stay
    EXPECT_TRUE (p.noiseFloorLearned[0].load());
}

TEST (SlotRouting, SlotInfoAndStatusMeters)
{
    SamplerRig rig;
    auto& p = rig.processor;

    const auto outside = p.getSlotInfo (5);
    EXPECT_FALSE (outside.hasInput);
    EXPECT_EQ (outside.input, -1);
    EXPECT_EQ (outside.inputPeakDb, -100.0f);
    EXPECT_TRUE (outside.name.isEmpty());

    // Idle: the overall meter takes every input channel, the slot meter only its own.
    rig.run (512, [] (int channel, juce::int64) { return channel == 0 ? 0.1f : 0.5f; });
    EXPECT_NEAR (p.getSlotInfo (0).inputPeakDb, -20.0f, 1.0e-3f);
    EXPECT_NEAR (p.getSlotInfo (0).inputPeakDb, -20.0f, 1.0e-3f);   // read without reset
    EXPECT_EQ (p.getSlotInfo (1).inputPeakDb, -100.0f);             // not routed

    // The louder channel decides: 0.5 is about -6.02 dB, although slot 0 listens only to the
    // channel at 0.1.
    EXPECT_NEAR (p.getStatus().inputPeakDb, 20.0f * std::log10 (0.5f), 1.0e-3f);
    EXPECT_EQ (p.getStatus().inputPeakDb, -100.0f);   // exchanged with 0

    const auto status = p.getStatus();
    EXPECT_EQ (status.cellCount, 60);
    EXPECT_FALSE (status.readyForHit);
    EXPECT_EQ (status.nextColumn, -1);
}

TEST (SlotRouting, LevelMeasures)
{
    SamplerRig rig;
    auto& p = rig.processor;

    p.slots[0].outputGainDb = -20.0f;
    EXPECT_NEAR (p.getSlotOutputGain (0), 0.1f, 1.0e-6f);
    // At -100 dB the gain is exactly 0, not the 0.00001 that the formula would give.
    p.slots[0].outputGainDb = -100.0f;
    EXPECT_EQ (p.getSlotOutputGain (0), 0.0f);
    EXPECT_EQ (p.getSlotOutputGain (9), 1.0f);

    p.noiseFloorDb[0] = -20.0f;   // clamped to -30
    EXPECT_NEAR (p.getSlotNoiseFloorLinear (0), std::pow (10.0f, -1.5f), 1.0e-7f);
    p.noiseFloorDb[0] = -120.0f;  // clamped to -96
    EXPECT_NEAR (p.getSlotNoiseFloorLinear (0), std::pow (10.0f, -4.8f), 1.0e-9f);
    // A slot outside the range falls back to 0.0001, which is -80 dB.
    EXPECT_EQ (p.getSlotNoiseFloorLinear (-1), 0.0001f);

    // Slot 0 mono on channel 0, slot 1 stereo on channels 1 and 2 of the frame.
    Processor::ChannelLayout layout;
    layout.startChannel = { 0, 1, -1, -1, -1 };
    layout.numChannels = { 1, 2, 0, 0, 0 };
    layout.totalChannels = 3;
    p.noiseFloorDb[0] = -60.0f;
    p.noiseFloorDb[1] = -40.0f;
    const float frame[] = { 0.01f, 0.3f, 0.4f };
    // The floors are 0.001 and 0.01. Slot 0 gives 0.01 / 0.001 = 10, slot 1 gives its RMS of about
    // 0.3536 / 0.01 = 35.36, and the highest ratio of the slots is the result.
    const auto slot1 = std::sqrt ((0.09 + 0.16) / 2.0) / 0.01;
    EXPECT_NEAR (p.measureFrameSnr (frame, 3, layout), (float) slot1, 1.0e-3f);
    // Only the positions below frameChannels count.
    EXPECT_NEAR (p.measureFrameSnr (frame, 2, layout), 30.0f, 1.0e-3f);
    EXPECT_EQ (p.measureFrameSnr (frame, 0, layout), 0.0f);

    juce::AudioBuffer<float> buffer (3, 2);
    buffer.clear();
    for (int channel = 0; channel < 3; ++channel)
        buffer.setSample (channel, 1, frame[channel]);
    // Sample 0 is silent, so reading the wrong index would show. Index 2 lies past the end of the
    // buffer and gives 0.
    EXPECT_NEAR (p.measureSampleSnr (buffer, 1, layout), (float) slot1, 1.0e-3f);
    EXPECT_EQ (p.measureSampleSnr (buffer, 2, layout), 0.0f);
}
