/*
 * Plays single hits through the firing code and checks which layer, sample and gain the resulting
 * voice gets. A test publishes layer sets to slots, begins a block with its parameters, fires
 * peaks, then reads the voice started last. Smoothing, the last fired onset and the round-robin
 * position carry over from hit to hit, so the order of calls within a test decides its expected
 * numbers. The layer lookups underneath are checked first, directly on built sets without firing.
 */
#include <gtest/gtest.h>
#include "firing/HitFiring.h"
#include "LayerSetTestSupport.h"

using namespace kestorpad;
using namespace kestorpad::testing;

namespace
{
struct FiringFixture : ::testing::Test
{
    LayerSetPublisher publisher;
    HitFiring firing;
    SlotControls controls;
    // Rises by one with each hit that names no onset, because a hit whose onset is not after the
    // last fired one is dropped.
    int64_t nextOnset = 1000;

    void load (int slot, const MatrixGrid& grid) { publisher.publish (slot, LayerSetBuilder::build (grid)); }

    // Each call begins a new block, so it also carries out a round-robin reset requested since the
    // last one. As used below, mode 0 cycles, 1 is random and 2 avoids repeats; reset 0 is off and
    // 2 is the timeout.
    void setParameters (float leveling, float curve, float rrMode = 0.0f, float rrReset = 0.0f)
    {
        firing.beginBlock (HitFiring::makeBlockParameters (leveling, curve, rrMode, rrReset, 0.0f, 48000.0));
    }

    // An onset of -2 stands for "take the next one". An explicit onset leaves the counter alone,
    // so tests can send equal or earlier onsets on purpose.
    FiredHit fire (float peakLevel, int64_t onset = -2)
    {
        PendingHit hit;
        hit.onsetSample = onset == -2 ? nextOnset++ : onset;
        hit.peakLevel = peakLevel;
        BlockLayerSets block (publisher);
        return firing.fire (hit, block.all(), controls, nextOnset);
    }

    /** The voice started most recently. */
    const Voice& newestVoice() const
    {
        // Voice 0 is the first candidate even when idle, so the result means something only after
        // a hit has started a voice. When one hit starts several, the highest serial wins.
        const Voice* newest = &firing.voices.getVoices()[0];
        for (const auto& voice : firing.voices.getVoices())
            if (voice.active && voice.startSerial > newest->startSerial)
                newest = &voice;
        return *newest;
    }

    // GoogleTest builds a new fixture for each test, so no smoothing or round-robin state passes
    // from one test to the next.
    void SetUp() override { firing.prepare (0x1234u); }
};

const auto fullSet = [] { return LayerSetBuilder::build (makeFullImpulseGrid (1)); };
} // namespace

// The range is a share of the span from the lowest to the highest filled layer, gaps included.
// With 12 layers, 0.25 x 12 = 3 is the first layer and 0.75 x 12 = 9 is one past the last, giving
// 3..8. A start of 1.0 would land on 12 and is held at 11.
TEST (LayerMap, VelocityRangeCoversTheFilledSpan)
{
    struct Case { std::initializer_list<int> filled; float start, end; int low, high; };
    const Case cases[] = {
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 0.0f, 1.0f, 0, 11 },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 0.5f, 1.0f, 6, 11 },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 0.25f, 0.75f, 3, 8 },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 0.0f, 0.0f, 0, 0 },   // at least one layer
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, 1.0f, 1.0f, 11, 11 },
        { { 3, 8 }, 0.0f, 1.0f, 3, 8 },
        { { 3, 8 }, -2.0f, 7.0f, 3, 8 },                                   // clamped to 0..1
        { { 5 }, 0.3f, 0.6f, 5, 5 },
    };
    for (const auto& c : cases)
    {
        const auto set = LayerSetBuilder::build (makeImpulseGrid (c.filled, 1));
        const auto range = LayerMap::getSlotLayerRange (*set, c.start, c.end);
        EXPECT_EQ (range.low, c.low) << c.start << ".." << c.end;
        EXPECT_EQ (range.high, c.high) << c.start << ".." << c.end;
    }
}

TEST (LayerMap, SearchesFindFilledLayersAndTheLowerNeighbourWinsATie)
{
    const auto set = LayerSetBuilder::build (makeImpulseGrid ({ 2, 6, 9 }, 1));
    // Layer 4 is two steps from both 2 and 6, and the lower one wins. From 5, layer 6 is nearer.
    EXPECT_EQ (LayerMap::findNearestFilledLayer (*set, 4, 0, 11), 2);
    EXPECT_EQ (LayerMap::findNearestFilledLayer (*set, 5, 0, 11), 6);
    EXPECT_EQ (LayerMap::findNearestFilledLayer (*set, 8, 0, 11), 9);
    // Filled layers outside the bounds do not count: 3..5 holds none, hence -1.
    EXPECT_EQ (LayerMap::findNearestFilledLayer (*set, 4, 3, 5), -1);
    EXPECT_EQ (LayerMap::findFilledLayerUpward (*set, 3, 11), 6);
    EXPECT_EQ (LayerMap::findFilledLayerUpward (*set, 6, 2), 6);       // only the start when high is below it
    // The bounds are given low first, but the search begins at the high one: from 8 down, 6 comes
    // before 2.
    EXPECT_EQ (LayerMap::findFilledLayerDownward (*set, 0, 8), 6);
    EXPECT_EQ (LayerMap::findFilledLayerDownward (*set, 10, 40), -1);
    EXPECT_EQ (LayerMap::getRoundRobinColumn (*set, 6, 0), 0);
    EXPECT_EQ (LayerMap::getRoundRobinColumn (*set, 6, 4), 4);         // no entry: the index itself
}

// The layer is the peak times 11, rounded: 0.05 gives 0.55, so 1, and 0.7 gives 7.7, so 8. Peaks
// over full scale stay on layer 11, where the gain may go up to 1.2 but the reported strength
// stops at 1.
TEST_F (FiringFixture, PlainVelocityPicksRoundedLayerAtPeakGain)
{
    load (0, makeFullImpulseGrid (1));
    setParameters (0.0f, 0.0f);
    struct Case { float peak; int layer; };
    const Case cases[] = { { 0.0f, 0 }, { 0.05f, 1 }, { 0.5f, 6 }, { 0.7f, 8 }, { 1.0f, 11 }, { 1.4f, 11 } };
    for (const auto& c : cases)
    {
        const auto fired = fire (c.peak);
        ASSERT_TRUE (fired.fired) << c.peak;
        EXPECT_EQ (newestVoice().layer, c.layer) << c.peak;
        EXPECT_FLOAT_EQ (newestVoice().gain, juce::jmin (c.peak, 1.2f)) << c.peak;
        EXPECT_FLOAT_EQ (fired.hitStrength, juce::jmin (c.peak, 1.0f));
    }
}

TEST_F (FiringFixture, VelocityCurveBendsTheLayerChoice)
{
    load (0, makeFullImpulseGrid (1));
    struct Case { float curve; int layer; };
    // v = 0.5: +1 gives 0.96875 (layer 11), +0.5 gives 0.875 (9.6 -> 10), -1 gives 0.03125 (0).
    const Case cases[] = { { 1.0f, 11 }, { 0.5f, 10 }, { 0.0f, 6 }, { -0.5f, 1 }, { -1.0f, 0 }, { 0.00005f, 6 } };
    // The expected values fit an exponent of 1 + 4 x |curve|: at -0.5, 0.5 cubed is 0.125, times
    // 11 is 1.4, so layer 1. A curve of 0.00005 must choose the same layer as none.
    for (const auto& c : cases)
    {
        setParameters (0.0f, c.curve);
        ASSERT_TRUE (fire (0.5f).fired);
        EXPECT_EQ (newestVoice().layer, c.layer) << c.curve;
    }
}

TEST_F (FiringFixture, LevelingSmoothsStrengthAndPullsGainAndLayerUp)
{
    load (0, makeFullImpulseGrid (1));
    setParameters (1.0f, 0.0f);
    // Full leveling pulls every strength all the way to 1, so the peak no longer matters.
    for (float peak : { 0.1f, 0.9f, 0.3f })
    {
        ASSERT_TRUE (fire (peak).fired);
        EXPECT_EQ (newestVoice().layer, 11);
        EXPECT_FLOAT_EQ (newestVoice().gain, 1.0f);
    }

    // Without this the smoothing and the previous gain of 1.0 would carry into the next hit, which
    // has to count as a first one.
    firing.resetHitState();
    setParameters (0.5f, 0.0f);
    fire (0.8f);   // first hit: strength 0.8, gain 0.8 * 10^-0.15 pulled half-way to 1
    EXPECT_NEAR (newestVoice().gain, 0.78318f, 1.0e-4f);
    fire (0.8f);   // same strength: kept within 4 % below the previous gain, then pulled up
    EXPECT_NEAR (newestVoice().gain, 0.5f * (1.0f + 0.96f * 0.78318f), 1.0e-4f);
    fire (0.4f);   // smoothed 0.4 + (0.8 - 0.4) / 2 = 0.6 -> v 0.8 -> layer round (8.8) = 9
    EXPECT_EQ (newestVoice().layer, 9);
    // 0.6 x 0.708 = 0.425, half-way to 1 is 0.712. That is far below the previous 0.876, so the 4
    // % limit does not hold for a hit of changed strength.
    EXPECT_NEAR (newestVoice().gain, 0.5f * (1.0f + 0.6f * 0.70794578f), 1.0e-4f);
}

TEST_F (FiringFixture, LevelCompensationTracksTheAimedPosition)
{
    // Layers 0 and 11 only, layer 11 four times as loud by RMS and peak.
    MatrixGrid grid;
    cellAt (grid, 0, 0) = makeCell (makeImpulseSample (0, 0, 0.05f, 0.25f));
    cellAt (grid, 11, 0) = makeCell (makeImpulseSample (11, 0, 0.2f, 1.0f));
    load (0, grid);

    setParameters (0.0f, 0.0f);
    // The aim is 0.2 x 11 = 2.2, an empty layer; the nearest filled one is 0.
    fire (0.2f);   // layer 0 at the loudest layer's peak: gain x 1 / 0.25
    EXPECT_EQ (newestVoice().layer, 0);
    EXPECT_FLOAT_EQ (newestVoice().gain, 0.2f * 4.0f);

    firing.resetHitState();
    setParameters (0.002f, 0.0f);   // leveling on: RMS interpolated at the aim (2.2, between empty layers)
    fire (0.2f);
    EXPECT_EQ (newestVoice().layer, 0);
    // 0.2 x 0.708 = 0.1416, pulled 0.2 % of the way to 1, is 0.1433; times 0.35 the gain is about
    // 0.050.
    const float f = (0.2f * 0.70794578f) * (1.0f - 0.002f) + 0.002f;
    EXPECT_NEAR (newestVoice().gain, 0.35f * f, 1.0e-5f);   // the lower limit of the compensation

    setParameters (0.002f, 0.0f);
    fire (1.0f);   // aim 11: layer 11 at its own level
    EXPECT_EQ (newestVoice().layer, 11);
}

TEST_F (FiringFixture, RoundRobinModes)
{
    load (0, makeFullImpulseGrid (3));

    setParameters (0.0f, 0.0f, 0.0f);
    std::vector<int> cycle;
    for (int i = 0; i < 4; ++i)
    {
        fire (0.0f);
        cycle.push_back (newestVoice().sampleIndex);
        fire (1.0f);   // another layer: does not advance layer 0's counter
    }
    EXPECT_EQ (cycle, (std::vector<int> { 0, 1, 2, 0 }));

    load (1, makeFullImpulseGrid (2));
    // With slot 0 muted, the newest voice can only come from slot 1 and its two samples, where
    // avoiding repeats means strict alternation.
    controls[0].muted = true;
    setParameters (0.0f, 0.0f, 2.0f);
    std::vector<int> noRepeatTwo;
    for (int i = 0; i < 6; ++i)
    {
        fire (0.0f);
        noRepeatTwo.push_back (newestVoice().sampleIndex);
    }
    for (size_t i = 1; i < noRepeatTwo.size(); ++i)
        EXPECT_NE (noRepeatTwo[i], noRepeatTwo[i - 1]);

    controls[0].muted = false;
    controls[1].muted = true;
    std::array<int, 3> seen {};
    // -1 matches no sample index, so the first draw cannot count as a repeat.
    int previous = -1;
    for (int i = 0; i < 200; ++i)
    {
        fire (0.0f);
        const int index = newestVoice().sampleIndex;
        EXPECT_NE (index, previous);
        previous = index;
        ++seen[(size_t) index];
    }
    for (int count : seen)
        EXPECT_GT (count, 30);

    setParameters (0.0f, 0.0f, 1.0f);   // Random: every index, repeats allowed
    std::array<int, 3> randomSeen {};
    int repeats = 0;
    previous = -1;
    for (int i = 0; i < 300; ++i)
    {
        fire (0.0f);
        const int index = newestVoice().sampleIndex;
        repeats += index == previous ? 1 : 0;
        previous = index;
        ++randomSeen[(size_t) index];
    }
    // An even draw from three samples repeats about 100 times in 300, so the floor of 30 leaves
    // wide room for chance while still ruling out a mode that avoids repeats.
    EXPECT_GT (repeats, 30);
    for (int count : randomSeen)
        EXPECT_GT (count, 50);
}

TEST_F (FiringFixture, RoundRobinResetsByRequestAndByTimeout)
{
    load (0, makeFullImpulseGrid (3));
    setParameters (0.0f, 0.0f, 0.0f, 2.0f);   // Cycle, Threshold Timeout
    fire (0.0f);
    fire (0.0f);
    EXPECT_EQ (newestVoice().sampleIndex, 1);

    // One tick is one sample: 0.45 s at 48 kHz is 21600 ticks.
    const int timeout = juce::roundToInt (48000 * 0.45);
    for (int i = 0; i < timeout - 1; ++i)
        firing.tickRoundRobinClock();
    fire (0.0f);   // 0.45 s not yet reached: the cycle goes on
    EXPECT_EQ (newestVoice().sampleIndex, 2);
    for (int i = 0; i < timeout; ++i)
        firing.tickRoundRobinClock();
    // -1 means no last choice. The ticks alone cleared it, before another hit arrived.
    EXPECT_EQ (firing.roundRobin.getLastChoice (0, 0), -1);
    fire (0.0f);
    EXPECT_EQ (newestVoice().sampleIndex, 0);

    setParameters (0.0f, 0.0f, 0.0f, 0.0f);   // Off: no timeout
    for (int i = 0; i < timeout * 2; ++i)
        firing.tickRoundRobinClock();
    fire (0.0f);
    EXPECT_EQ (newestVoice().sampleIndex, 1);

    firing.requestRoundRobinReset();   // another thread; performed at the next block start
    // No new block has begun since the request, so this hit still continues the cycle from 1 to 2.
    fire (0.0f);
    EXPECT_EQ (newestVoice().sampleIndex, 2);
    setParameters (0.0f, 0.0f, 0.0f, 0.0f);
    fire (0.0f);
    EXPECT_EQ (newestVoice().sampleIndex, 0);
}

TEST_F (FiringFixture, OnlyOnsetsAfterTheLastFiredOneFire)
{
    load (0, makeFullImpulseGrid (1));
    setParameters (0.5f, 0.0f);
    // An equal onset and an earlier one are both refused; 501 is the first that may fire again.
    ASSERT_TRUE (fire (0.9f, 500).fired);
    EXPECT_FALSE (fire (0.1f, 500).fired);
    EXPECT_FALSE (fire (0.1f, 499).fired);
    EXPECT_EQ (firing.voices.countActive(), 1);
    EXPECT_EQ (firing.getLastFireTimingSample(), 500);
    // The dropped hits left the smoothing alone: 0.9 again is a steady hit.
    const auto fired = fire (0.9f, 501);
    EXPECT_TRUE (fired.fired);
    EXPECT_FLOAT_EQ (fired.hitVelocity, 0.9f);
}

TEST_F (FiringFixture, EveryUnmutedLoadedSlotStartsAVoiceInItsOwnRange)
{
    load (0, makeFullImpulseGrid (1));
    load (1, makeFullImpulseGrid (1));
    load (3, makeImpulseGrid ({ 4 }, 1));
    setParameters (0.0f, 0.0f);
    controls[1].rangeStart = 0.5f;
    controls[0].muted = true;

    const auto fired = fire (0.0f);
    ASSERT_TRUE (fired.fired);
    // Slot 0 is muted and slot 2 was never loaded, which leaves bits 1 and 3.
    EXPECT_EQ (fired.slotMask, (1u << 1) | (1u << 3));
    // A peak of 0 takes the lowest layer of the slot's own range: 0.5 x 12 = 6.
    EXPECT_EQ (fired.slotLayers[1], 6);
    EXPECT_EQ (fired.slotLayers[3], 4);
    EXPECT_EQ (fired.layer, 6);   // the first voice started fixes the hit's layer
    EXPECT_EQ (firing.voices.countActive(), 2);

    for (auto& control : controls)
        control.muted = true;
    EXPECT_FALSE (fire (1.0f).fired);
    // Muting keeps new voices from starting but leaves the two already sounding alone.
    EXPECT_EQ (firing.voices.countActive(), 2);
}

TEST_F (FiringFixture, CellPreviewPlaysTheNearestFilledLayerInsideTheRange)
{
    load (2, makeImpulseGrid ({ 1, 5, 9 }, 2));
    SlotControl control;
    control.rangeStart = 0.5f;   // filled span 1..9 (9 layers): round (4.5) = 4, range 5..9
    VoicePool::Started started;
    // Layer 1 is filled but lies below the range 5..9, so the preview moves up to 5. The temporary
    // block lives until the whole statement ends, which covers the call.
    ASSERT_TRUE (firing.playCellPreview (BlockLayerSets (publisher).all(), 2, 1, 1, control, started));
    EXPECT_EQ (started.layer, 5);
    EXPECT_EQ (started.roundRobin, 1);
    EXPECT_FLOAT_EQ (newestVoice().gain, 1.0f);
    // Nothing was loaded into slot 0, so there is nothing to preview and the call reports false.
    EXPECT_FALSE (firing.playCellPreview (BlockLayerSets (publisher).all(), 0, 1, 0, control, started));
}
