#include "SamplerRig.h"
#include <cmath>

namespace
{
// The recording rules at 44.1 kHz for a mono lead with the floor learned on
// silence (-80 dB), written out independently of the processor.
struct ExpectedTake
{
    int captured = 0;   // frames recorded, pre-roll included
    int start = 0;      // first kept frame, as a capture index
    int count = 0;      // kept frames
};

constexpr int preRoll = 220;        // 5 ms, 220.5 rounded half to even
constexpr int minTake = 1323;       // 30 ms
constexpr int endHold = 6615;       // 150 ms
constexpr int capacity = 220500;    // 5 s
constexpr int tail = 7938;          // 180 ms
constexpr float floorLinear = 1.0e-4f;

ExpectedTake expectTake (const std::vector<float>& lead, int trigger)
{
    const auto c = std::exp (-1.0f / (0.018f * 44100.0f));
    const auto quietRatio = std::pow (10.0f, 0.3f);
    std::vector<float> captured (lead.begin() + (trigger - preRoll), lead.end());

    ExpectedTake expected;
    float smoothed = 0.0f;
    int quietRun = 0;
    for (int length = preRoll + 1; length <= (int) captured.size(); ++length)
    {
        const auto ratio = std::abs (captured[(size_t) length - 1]) / floorLinear;
        smoothed = std::sqrt (ratio * ratio * (1.0f - c) + smoothed * smoothed * c);
        quietRun = (length > minTake && smoothed < quietRatio) ? quietRun + 1 : 0;
        if (quietRun == endHold || length == capacity)
        {
            expected.captured = length;
            break;
        }
    }
    const auto n = expected.captured;

    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (captured[(size_t) i]));
    const auto high = std::max (0.018f * peak, 0.0018f);
    const auto low = std::min (std::max (0.0035f * peak, 0.00031623f), high);

    auto start = preRoll;
    while (std::abs (captured[(size_t) start]) < high)
        ++start;
    while (start > 0 && std::abs (captured[(size_t) start - 1]) >= low)
        --start;

    auto end = start;
    float backward = 0.0f;
    for (int f = n - 1; f > start; --f)
    {
        const auto ratio = std::abs (captured[(size_t) f]) / floorLinear;
        backward = std::sqrt (ratio * ratio * (1.0f - c) + backward * backward * c);
        if (backward >= quietRatio)
        {
            end = f;
            break;
        }
    }

    expected.start = start;
    expected.count = std::min (end + tail, n - 1) - start + 1;
    return expected;
}

// A lead signal: silence, then the parts in order; returns the trigger index.
struct LeadSignal
{
    std::vector<float> values;
    int add (int samples, float level)
    {
        const auto at = (int) values.size();
        values.insert (values.end(), (size_t) samples, level);
        return at;
    }
};

class TakeCapture : public ::testing::Test
{
protected:
    SamplerRig rig;
    TovaruautosamplerAudioProcessor& p = rig.processor;

    void SetUp() override
    {
        rig.learnSilence();
        ASSERT_TRUE (p.allActiveSlotsLearned());
        ASSERT_EQ (p.noiseFloorDb[0].load(), -80.0f);
        rig.arm();
    }

    // Plays the lead on device channel 0 from the rig's current position.
    void play (const LeadSignal& lead, std::vector<float>* output = nullptr)
    {
        const auto start = rig.position;
        rig.run ((juce::int64) lead.values.size(), [&] (int channel, juce::int64 index)
        {
            return channel == 0 ? lead.values[(size_t) (index - start)] : 0.0f;
        }, output, output);
    }

    void expectStoredAs (const LeadSignal& lead, int trigger)
    {
        const auto expected = expectTake (lead.values, trigger);
        ASSERT_EQ (rig.takeCount(), 1);
        const auto take = rig.take (0);
        ASSERT_EQ (take.getNumSamples(), expected.count);
        EXPECT_EQ (take.getNumChannels(), 1);
        EXPECT_EQ (take.audio->getSample (0, 0), lead.values[(size_t) (trigger - preRoll + expected.start)]);
        EXPECT_EQ (take.audio->getSample (0, expected.count - 1), 0.0f);

        // A sample inside the final fade: a linear ramp to 0 over 150 ms.
        const auto fadeLength = std::min (expected.count, endHold);
        const auto m = expected.count - fadeLength / 3;
        const auto source = lead.values[(size_t) (trigger - preRoll + expected.start + m)];
        EXPECT_FLOAT_EQ (take.audio->getSample (0, m), source * (float) (expected.count - 1 - m) / (float) (fadeLength - 1));

        EXPECT_EQ (take.sampleRate, 44100.0);
        EXPECT_EQ (take.slotStartChannel[0], 0);
        EXPECT_EQ (take.slotNumChannels[0], 1);
        EXPECT_EQ (take.slotNames[0], "SLOT1");
        EXPECT_EQ (take.sequence, 0);
        EXPECT_TRUE (p.hasUnexportedTakes.load());
        EXPECT_FALSE (p.capturing.load());
    }
};
} // namespace

TEST_F (TakeCapture, PlateauEndsByTheQuietHoldWithPreRollAndAttackExtension)
{
    LeadSignal lead;
    lead.add (2000, 0.0f);
    lead.add (100, 0.005f);                   // below re-arm, above the low threshold: kept
    const auto trigger = lead.add (300, 0.5f);
    lead.add (20000, 2.5e-4f);                // 2.5 times the floor: not yet quiet
    lead.add (30000, 0.0f);

    std::vector<float> output;
    play (lead, &output);
    expectStoredAs (lead, trigger);

    const auto expected = expectTake (lead.values, trigger);
    EXPECT_EQ (expected.start, preRoll - 100);
    // The quiet hold ends the capture within the 180 ms tail, so the take ends there.
    EXPECT_EQ (expected.start + expected.count, expected.captured);
    // The output carries only the preview, also while listening.
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float v) { return v == 0.0f; }));
}

TEST_F (TakeCapture, ShortHitKeepsTheTailAfterItsLastLoudSample)
{
    LeadSignal lead;
    lead.add (1000, 0.0f);
    const auto trigger = lead.add (2000, 0.5f);
    lead.add (30000, 0.0f);
    play (lead);
    expectStoredAs (lead, trigger);
    EXPECT_EQ (expectTake (lead.values, trigger).count, 2000 + tail);
}

TEST_F (TakeCapture, SustainedSignalIsCutAtFiveSeconds)
{
    LeadSignal lead;
    lead.add (1000, 0.0f);
    const auto trigger = lead.add (capacity, 0.5f);
    lead.add (30000, 0.0f);
    play (lead);
    expectStoredAs (lead, trigger);
    EXPECT_EQ (expectTake (lead.values, trigger).captured, capacity);
}

TEST_F (TakeCapture, TriggerLevelIsInclusive)
{
    for (auto [level, takes] : { std::pair<float, int> { 0.0199f, 0 }, { 0.02f, 1 } })
    {
        p.clearAllTakes();
        rig.arm();
        LeadSignal lead;
        lead.add (1000, 0.0f);
        lead.add (1, level);
        lead.add (20000, 0.0f);
        play (lead);
        EXPECT_EQ (rig.takeCount(), takes) << level;
    }
}

TEST_F (TakeCapture, LeadRingingWhenArmedMustFallBelowReArmLevelFirst)
{
    LeadSignal lead;
    lead.add (5000, 0.05f);
    play (lead);
    EXPECT_FALSE (p.capturing.load());
    EXPECT_FALSE (p.hitReArmed.load());

    LeadSignal notLowEnough;   // exactly the re-arm level does not re-arm
    notLowEnough.add (50, 0.012f);
    notLowEnough.add (1000, 0.3f);
    play (notLowEnough);
    EXPECT_FALSE (p.capturing.load());

    LeadSignal rest;
    rest.add (50, 0.011f);
    rest.add (1000, 0.3f);
    rest.add (20000, 0.0f);
    play (rest);
    EXPECT_EQ (rig.takeCount(), 1);
}

TEST_F (TakeCapture, OnlyTheLeadSlotTriggers)
{
    p.setSlotInput (1, 1, false);
    p.learnRequestSlot = 1;
    rig.runSilence (p.learnDuration + rig.block);
    rig.arm();

    const auto hitOn = [this] (int hitChannel)
    {
        const auto start = rig.position;
        rig.run (30000, [=] (int channel, juce::int64 index)
        {
            return channel == hitChannel && index - start < 1000 ? 0.5f : 0.0f;
        });
    };
    hitOn (1);
    EXPECT_EQ (rig.takeCount(), 0);
    hitOn (0);
    ASSERT_EQ (rig.takeCount(), 1);
    EXPECT_EQ (rig.take (0).getNumChannels(), 2);
    EXPECT_EQ (rig.take (0).slotStartChannel[1], 1);
}

TEST_F (TakeCapture, AnUnlearnedSlotBlocksDetectionButNotTheMeters)
{
    p.setSlotInput (1, 1, false);   // routed after learning: not learned
    rig.arm();
    LeadSignal lead;
    lead.add (1000, 0.0f);
    lead.add (1000, 0.5f);
    lead.add (20000, 0.0f);
    play (lead);

    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_FALSE (p.getStatus().readyForHit);
    EXPECT_NEAR (p.getSlotInfo (0).inputPeakDb, 20.0f * std::log10 (0.5f), 1.0e-3f);
    EXPECT_TRUE (p.displayActive.load());
    EXPECT_GE (p.displayLastIndex.load(), 0);
}

TEST_F (TakeCapture, StoppingListeningDuringATakeDiscardsIt)
{
    LeadSignal lead;
    lead.add (1000, 0.0f);
    lead.add (1000, 0.5f);
    play (lead);
    ASSERT_TRUE (p.capturing.load());

    p.armed = false;
    rig.runSilence (30000);
    EXPECT_FALSE (p.capturing.load());
    EXPECT_EQ (rig.takeCount(), 0);
}

TEST_F (TakeCapture, TakeWithoutAnAttackAfterItsOnsetIsDiscarded)
{
    // A sample above 1.11 in the pre-roll raises the high threshold above the
    // trigger level, and nothing after the onset reaches it.
    LeadSignal lead;
    lead.add (50, 1.5f);   // right after arming: not re-armed yet
    lead.add (20, 0.005f);
    lead.add (1, 0.02f);
    lead.add (30000, 0.0f);
    play (lead);
    EXPECT_EQ (rig.takeCount(), 0);
    EXPECT_FALSE (p.capturing.load());
}

TEST_F (TakeCapture, TakeKeepsTheSlotNamesInForceWhenItStarted)
{
    p.setSlotName (0, "Kick");
    LeadSignal lead;
    lead.add (1000, 0.0f);
    lead.add (1000, 0.5f);
    play (lead);
    ASSERT_TRUE (p.capturing.load());

    p.setSlotName (0, "Snare");   // renamed while the take records
    rig.runSilence (30000);
    rig.recordHits ({ 0.4f });

    ASSERT_EQ (rig.takeCount(), 2);
    EXPECT_EQ (rig.take (0).slotNames[0], "Kick");
    EXPECT_EQ (rig.take (1).slotNames[0], "Snare");
    EXPECT_EQ (rig.take (1).slotNames[1], "SLOT2");
}

namespace
{
// A take worked out by hand from the trimming rules, at 44.1 kHz with the
// floor learned on silence (1e-4): 1000 samples of silence, then the parts,
// then a second of silence. The capture starts 220 frames before the
// triggering sample. P is the take's peak; the attack's high threshold is
// max(0.018 P, 0.0018), its low one min(max(0.0035 P, 0.00031623), high). The
// end point is the last sample where the backward-smoothed ratio to the floor
// reaches 10^0.3: a lone sample of level v after silence gives v / 1e-4 times
// sqrt(1 - c) = 0.035482 (c = exp(-1 / 793.8)), so a lone 0.00562 sits on it.
// The take keeps 7938 samples (180 ms) after the end point.
struct HandWorkedTake
{
    const char* name;
    std::vector<std::pair<int, float>> parts;   // samples, level
    int start;                                  // first kept frame, as a capture index
    int count;                                  // kept frames
    float firstSample;
};

const HandWorkedTake handWorkedTakes[] = {
    // P = 1: high 0.018, low 0.0035. A 100-sample step before the hit at capture 120..219,
    // the hit at 220..2219 (end point 2219, last kept 10157).
    { "a step just above the low threshold starts the take", { { 100, 0.0036f }, { 2000, 1.0f } }, 120, 10038, 0.0036f },
    { "a step at the low threshold starts the take", { { 100, 0.0035f }, { 2000, 1.0f } }, 120, 10038, 0.0035f },
    { "a step just below the low threshold is left out", { { 100, 0.0034f }, { 2000, 1.0f } }, 220, 9938, 1.0f },
    // P = 0.05: high 0.0018, low at its floor 0.00031623 (0.0035 P would be 0.000175).
    { "a step just above the low threshold's floor starts the take", { { 100, 0.00032f }, { 2000, 0.05f } }, 120, 10038,
      0.00032f },
    { "a step just below the low threshold's floor is left out", { { 100, 0.00031f }, { 2000, 0.05f } }, 220, 9938, 0.05f },
    // P = 2: high 0.036, low 0.007. A one-sample blip triggers at capture 220, 50 silent
    // samples, the hit at 271..2270 (end point 2270, last kept 10208).
    { "a blip just above the high threshold starts the take", { { 1, 0.0361f }, { 50, 0.0f }, { 2000, 2.0f } }, 220, 9989,
      0.0361f },
    { "a blip just below the high threshold is passed over", { { 1, 0.0359f }, { 50, 0.0f }, { 2000, 2.0f } }, 271, 9938,
      2.0f },
    // P = 1, the hit at 220..2219, then 1000 silent samples and a lone sample at 3220: at
    // 0.0058 (ratio 2.058 after smoothing) it is the end point, last kept 11158; at 0.0054
    // (1.916) the end point stays the hit's last sample.
    { "a lone sample just above the end ratio ends the take",
      { { 2000, 1.0f }, { 1000, 0.0f }, { 1, 0.0058f } }, 220, 10939, 1.0f },
    { "a lone sample just below the end ratio leaves the end at the hit",
      { { 2000, 1.0f }, { 1000, 0.0f }, { 1, 0.0054f } }, 220, 9938, 1.0f },
};
} // namespace

TEST (TakeTrimming, HandWorkedTakesStartAndEndWhereTheThresholdsPutThem)
{
    for (const auto& worked : handWorkedTakes)
    {
        SCOPED_TRACE (worked.name);
        SamplerRig rig;
        rig.learnSilence();
        rig.arm();

        LeadSignal lead;
        lead.add (1000, 0.0f);
        for (const auto& [samples, level] : worked.parts)
            lead.add (samples, level);
        lead.add (44100, 0.0f);
        // The capture starts 220 frames before the first sample that reaches the trigger level 0.02.
        const auto captureStart = 1000 + (worked.parts.front().second >= 0.02f ? 0 : worked.parts.front().first) - preRoll;
        const auto start = rig.position;
        rig.run ((juce::int64) lead.values.size(), [&] (int channel, juce::int64 index)
        {
            return channel == 0 ? lead.values[(size_t) (index - start)] : 0.0f;
        });

        ASSERT_EQ (rig.takeCount(), 1);
        const auto take = rig.take (0);
        EXPECT_EQ (take.getNumSamples(), worked.count);
        EXPECT_EQ (take.audio->getSample (0, 0), worked.firstSample);
        // The kept start, as a capture index, is where that first sample was recorded.
        EXPECT_EQ (lead.values[(size_t) (captureStart + worked.start)], worked.firstSample);
    }
}
