/*
 * Checks what the audio output carries while a recorded cell is previewed, sample by sample
 * against the take's own buffer. The fixture records two takes and disarms; a test then starts a
 * preview with previewCell and advances it with play or rig.run, since the position moves only as
 * blocks are processed. Expected output is the sum of the audible slots times the preview gain and
 * a fade. The processor's atomics report the position, where -1 means nothing is playing, and what
 * the display shows.
 */
#include "SamplerRig.h"

namespace
{
constexpr float previewGain = 0.85f;
constexpr int fadeSamples = 220;   // 5 ms at 44.1 kHz

// Sample 0 already has gain 1/220, and sample 219 reaches 1.
float fadeIn (int i) { return std::min (1.0f, (float) (i + 1) / (float) fadeSamples); }

// Slot 0 mono on device input 0, slot 1 stereo on inputs 1 and 2; two takes.
class CellPreview : public ::testing::Test
{
protected:
    explicit CellPreview (int outputs = 2) : rig (44100.0, 4, outputs) {}

    SamplerRig rig;
    // Refers into rig, so it must stay declared after it.
    TovaruautosamplerAudioProcessor& p = rig.processor;
    std::vector<float> left, right;

    void SetUp() override
    {
        // Routing has to precede recordHits, because a take holds only the slots routed when it
        // was recorded.
        p.setSlotInput (1, 1, true);
        rig.learnSilence();
        rig.arm();
        rig.recordHits ({ 0.4f, 0.8f }, { 1.0f, 0.5f, -0.25f, 0.0f });
        ASSERT_EQ (rig.takeCount(), 2);
        p.armed = false;
    }

    // The take in a cell, channel by channel.
    juce::AudioBuffer<float> cellAudio (int column, int row)
    {
        return *rig.take (rig.cellTake (column, row)).audio;
    }

    // Clears the captures first, so index 0 is the first sample of this call and not of the
    // preview.
    void play (juce::int64 samples)
    {
        left.clear();
        right.clear();
        rig.run (samples, SamplerRig::silence, &left, &right);
    }
};

class CellPreviewOnMonoOutput : public CellPreview
{
protected:
    CellPreviewOnMonoOutput() : CellPreview (1) {}
};
} // namespace

TEST_F (CellPreview, MonoSlotSitsInTheCentreAndStereoSlotSpreads)
{
    const auto audio = cellAudio (0, 1);
    ASSERT_TRUE (p.previewCell (0, 1, 0));
    // Running 500 samples past the end shows the silence and the position's return to -1.
    play (audio.getNumSamples() + 500);

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto g = previewGain * fadeIn (i);
        // Take channel 0 is the mono slot and goes to both sides; channels 1 and 2 are the stereo
        // slot's left and right.
        ASSERT_NEAR (left[(size_t) i], (audio.getSample (0, i) + audio.getSample (1, i)) * g, 1.0e-6f) << i;
        ASSERT_NEAR (right[(size_t) i], (audio.getSample (0, i) + audio.getSample (2, i)) * g, 1.0e-6f) << i;
    }
    EXPECT_EQ (left.back(), 0.0f);
    EXPECT_EQ (p.previewPosition.load(), -1);
}

TEST_F (CellPreviewOnMonoOutput, HearsOnlyTheLeftSide)
{
    const auto audio = cellAudio (0, 0);
    ASSERT_TRUE (p.previewCell (0, 0, 1));
    play (1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (left[(size_t) i], (audio.getSample (0, i) + audio.getSample (1, i)) * previewGain * fadeIn (i), 1.0e-6f);
}

TEST_F (CellPreview, ASecondCellCrossfadesOverFiveMilliseconds)
{
    const auto first = cellAudio (0, 0);
    const auto second = cellAudio (0, 1);
    p.slots[1].muted = true;   // slot 0 alone: both sides carry the same signal

    ASSERT_TRUE (p.previewCell (0, 0, 0));
    play (1000);
    ASSERT_TRUE (p.previewCell (0, 1, 0));
    play (500);

    for (int i = 0; i < 500; ++i)
    {
        auto expected = second.getSample (0, i) * previewGain * fadeIn (i);
        // The old cell goes on from sample 1000, where the first play left it. At i = 110 it has
        // weight 0.5 and the new one 111/220.
        if (i < fadeSamples)
            expected += first.getSample (0, 1000 + i) * previewGain * (1.0f - (float) i / (float) fadeSamples);
        ASSERT_NEAR (left[(size_t) i], expected, 1.0e-6f) << i;
    }
}

TEST_F (CellPreview, RefusedCellsLeaveThePlayingPreviewAlone)
{
    ASSERT_TRUE (p.previewCell (0, 0, 0));
    play (300);

    EXPECT_FALSE (p.previewCell (12, 0, 0));
    EXPECT_FALSE (p.previewCell (0, 5, 0));
    EXPECT_FALSE (p.previewCell (3, 0, 0));   // empty cell
    p.slots[0].muted = true;
    EXPECT_FALSE (p.previewCell (0, 1, 0));   // muted display slot
    EXPECT_EQ (p.previewPosition.load(), 300);

    // Slot 0 is still muted here, yet the position moves on: a mute refuses new requests for that
    // display slot without ending a running preview.
    play (300);
    EXPECT_EQ (p.previewPosition.load(), 600);
}

TEST_F (CellPreview, SoloOnASlotTheTakeLacksStopsThePreview)
{
    ASSERT_TRUE (p.previewCell (0, 0, 0));
    play (300);

    p.setSlotInput (2, 3, false);   // routed after recording: not in the takes
    p.slots[2].solo = true;
    // Unlike the refusals above, this one also ends the running preview.
    EXPECT_FALSE (p.previewCell (0, 1, 0));
    EXPECT_EQ (p.previewPosition.load(), -1);
    play (300);
    EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return v == 0.0f; }));
}

TEST_F (CellPreview, SlotGainAppliesToSoundAndDisplay)
{
    const auto audio = cellAudio (0, 1);
    // About 0.0004, hence the tighter tolerance of 1.0e-9 below.
    const auto gain = std::pow (10.0f, -68.0f / 20.0f);
    p.slots[0].outputGainDb = -68.0f;
    p.slots[0].solo = true;

    ASSERT_TRUE (p.previewCell (0, 1, 0));
    EXPECT_TRUE (p.displayFromPreview.load());
    play (2 * fadeSamples);
    for (int i = 0; i < 2 * fadeSamples; ++i)
        ASSERT_NEAR (left[(size_t) i], audio.getSample (0, i) * gain * previewGain * fadeIn (i), 1.0e-9f);

    // The display shows the preview's slot at its gain.
    EXPECT_EQ (p.displaySlot.load(), 0);
    // The display holds the peak of the 440 samples at slot gain only, without the preview gain or
    // the fade.
    EXPECT_NEAR (p.displayHistory[p.displayLastIndex.load()].load(),
                 audio.getMagnitude (0, 0, 2 * fadeSamples) * gain, 1.0e-9f);
}

TEST_F (CellPreview, DisplayReturnsToTheInputAfter180Milliseconds)
{
    // 0.18 s at 44100 Hz. The first run ends 10 samples before it, the next 20 after.
    const auto hold = 7938;
    ASSERT_TRUE (p.previewCell (0, 0, 1));
    const auto start = rig.position;
    rig.run (hold - 10, [] (int channel, juce::int64) { return channel == 0 ? 0.3f : 0.0f; });
    EXPECT_TRUE (p.displayFromPreview.load());
    EXPECT_EQ (p.displaySlot.load(), 1);

    rig.run (30, [] (int channel, juce::int64) { return channel == 0 ? 0.3f : 0.0f; });
    EXPECT_FALSE (p.displayFromPreview.load());
    rig.run (500, [] (int channel, juce::int64) { return channel == 0 ? 0.3f : 0.0f; });
    EXPECT_TRUE (p.displayActive.load());
    EXPECT_EQ (p.previewPosition.load(), (int) (rig.position - start));   // still playing
    EXPECT_EQ (p.displaySlot.load(), 0);
    EXPECT_EQ (p.displayHistory[p.displayLastIndex.load()].load(), 0.3f);
}

TEST_F (CellPreview, MutedOutputNeitherSoundsNorAdvances)
{
    p.muteOutput = true;
    ASSERT_TRUE (p.previewCell (0, 0, 0));
    play (500);
    // The request was accepted, so the preview waits at 0 instead of reading -1.
    EXPECT_EQ (p.previewPosition.load(), 0);
    EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (float v) { return v == 0.0f; }));
}
