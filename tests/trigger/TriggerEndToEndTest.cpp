/*
 * Checks the way from a drum hit on the input to a sounding voice on the output: timing, layer and
 * round-robin choice, muting, voice stealing, queueing and resets. A test publishes marked grids,
 * sets parameters, prepares the processor, feeds a track through in blocks and reads the voice
 * starts back from the captured output. The latency ties the two sides together: a voice's start
 * minus the latency is the hit's onset on the input. Each run keeps only its own output, while the
 * processor's state carries on into the next run unless the test prepares again. The last test
 * adds a second thread that publishes and resets during playback.
 */
#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "LayerSetTestSupport.h"
#include <cmath>
#include <thread>

// Whole-processor playback: synthetic drum tracks in, layer sets injected through
// the publishing path, output decoded. Every sample of a set starts with a marker
// frame (the voice start) and carries a code impulse whose distance from the
// marker names its layer and round robin.

using namespace kestorpad;
using namespace kestorpad::testing;

namespace
{
constexpr double endToEndRate = 48000.0;

// Marker and code share one height, so the signed marker also gives the level and polarity at
// which the voice played. The code's distance must stay below 100 samples, as the decoder looks no
// further, and within the length. The path differs for each layer and round robin, so no two cells
// of a grid name the same file.
std::shared_ptr<SampleLayer> makeMarkedSample (int layer, int roundRobin, float height = 1.0f, int length = 128)
{
    auto sample = makeSample (1, length, 0.1f, height, "/samples/marked-" + juce::String (layer) + "-" + juce::String (roundRobin) + ".wav");
    sample->audio.setSample (0, 0, height);
    sample->audio.setSample (0, impulseOffset (layer, roundRobin), height);
    return sample;
}

// Layers not listed stay empty. Tests that fill a single layer expect every hit to land on it,
// whatever its velocity, which leaves round robin and timing as the only variables.
MatrixGrid makeMarkedGrid (std::initializer_list<int> layers, int roundRobins, float height = 1.0f, int length = 128)
{
    MatrixGrid grid;
    for (int layer : layers)
        for (int rr = 0; rr < roundRobins; ++rr)
            cellAt (grid, layer, rr) = makeCell (makeMarkedSample (layer, rr, height, length));
    return grid;
}

const std::initializer_list<int> allLayers { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

/** One voice start found in the output: where it starts and what it played. */
struct PlayedVoice
{
    int start = 0;
    // Both codes stay at -1 when a marker has no second impulse within reach, so a cut-off voice
    // shows up as a wrong layer instead of vanishing.
    int layer = -1;
    int roundRobin = -1;
    float height = 0.0f;   // signed marker value on the left channel
};

using ProcessorTest::TestPlayHead;

struct TriggerEndToEnd : ProcessorTest::ProcessorFixture
{
    std::vector<float> outLeft, outRight;

    void set (const char* id, float plainValue) { ProcessorTest::setParameter (processor, id, plainValue); }

    // Publishes straight to the slot, past the slot's own cells and their rebuild;
    // PublishedSetsReachTheAudioThreadAndAResetSilencesVoices takes that longer way.
    void load (int slot, const MatrixGrid& grid) { processor.layerSets.publish (slot, LayerSetBuilder::build (grid)); }

    int latency() const { return processor.getLatencySamples(); }

    // Also restarts the round robins and the sample count, so tests call it between runs that must
    // not affect each other. Read the latency only afterwards, since it can depend on the block
    // size and rate given here.
    void prepare (int blockSize = 512, double sampleRate = endToEndRate) { processor.prepareToPlay (sampleRate, blockSize); }

    /** Runs the mono track (on both input channels) through the processor. */
    void run (const std::vector<float>& track, int blockSize = 512, TestPlayHead* head = nullptr)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        outLeft.clear();
        outRight.clear();
        for (size_t start = 0; start < track.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, track.size() - start);
            // The last block is usually shorter: 48000 samples in blocks of 512 leave 384. The
            // final argument keeps the allocated memory, so shrinking the buffer does not
            // reallocate.
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, track.data() + start, n);
            processor.processBlock (buffer, midi);
            // Moved on only after the block, so that the processor sees the position of the
            // block's first sample while it works on it.
            if (head != nullptr)
                head->position += n;
            outLeft.insert (outLeft.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            outRight.insert (outRight.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        }
    }

    /** Decodes the output into voice starts (marker, then code impulse). */
    std::vector<PlayedVoice> playedVoices() const
    {
        std::vector<PlayedVoice> voices;
        for (size_t i = 0; i < outLeft.size(); ++i)
        {
            // The exact comparison with zero works only with the mix at 1, where no input reaches
            // the output, and with samples that are silent apart from their two impulses.
            if (outLeft[i] == 0.0f)
                continue;
            PlayedVoice voice { (int) i, -1, -1, outLeft[i] };
            for (size_t k = i + 1; k < std::min (outLeft.size(), i + 100); ++k)
                if (outLeft[k] != 0.0f)
                {
                    std::tie (voice.layer, voice.roundRobin) = decodeImpulse ((int) (k - i));
                    // Goes on behind the code impulse, or that impulse would be taken for the next
                    // voice's marker. Voices therefore have to start further apart than their code
                    // distance; two overlapping pairs would be decoded wrongly.
                    i = k;
                    break;
                }
            voices.push_back (voice);
        }
        return voices;
    }

    static std::vector<float> track (std::vector<drumsignal::DrumHit> hits, int seconds = 2)
    {
        return drumsignal::renderTrack ((int) endToEndRate * seconds, endToEndRate, hits);
    }

    static std::vector<drumsignal::DrumHit> hitsEvery (int first, int spacing, std::vector<float> amplitudes)
    {
        std::vector<drumsignal::DrumHit> hits;
        for (size_t i = 0; i < amplitudes.size(); ++i)
        {
            drumsignal::DrumHit hit;
            hit.onsetSample = first + (int) i * spacing;
            hit.amplitude = amplitudes[i];
            hits.push_back (hit);
        }
        return hits;
    }

    /** Largest |input| from 1 ms before the onset up to the fire sample. */
    static float peakLevel (const std::vector<float>& input, int onset, int fire)
    {
        // The 48 samples are 1 ms at 48 kHz, so this suits tracks at endToEndRate only. They take
        // in a rise that begins slightly ahead of the refined onset.
        float peak = 0.0f;
        for (int i = std::max (0, onset - 48); i <= fire && i < (int) input.size(); ++i)
            peak = std::max (peak, std::abs (input[(size_t) i]));
        return peak;
    }

    void SetUp() override
    {
        // Voices alone on the output, which the decoder needs, and no automatic round-robin reset;
        // tests that want either otherwise set it themselves.
        set ("mix", 1.0f);
        set ("rrReset", 0.0f);
        prepare();
    }
};
} // namespace

// The voice must lie exactly one latency after the onset the detector settled on, while that onset
// may miss the true one by 48 samples, 1 ms. Preparing for each hit starts the processor's sample
// count and the output index at 0 together, so the two can be compared directly.
TEST_F (TriggerEndToEnd, EachHitStartsOneVoiceLatencyAfterItsRefinedOnsetOnBothChannels)
{
    load (0, makeMarkedGrid ({ 5 }, 1));
    for (int trueOnset : { 9000, 20017 })
    {
        prepare();
        auto input = track ({ drumsignal::hitsAt ({ trueOnset }, 0.5f) }, 1);
        run (input);
        const auto voices = playedVoices();
        ASSERT_EQ (voices.size(), 1u) << trueOnset;
        const auto onset = processor.getHitFiring().getLastFireTimingSample();
        EXPECT_EQ (voices[0].start, onset + latency());
        EXPECT_NEAR ((double) onset, (double) trueOnset, 48.0);
        EXPECT_EQ (voices[0].layer, 5);
        EXPECT_EQ (outLeft[(size_t) voices[0].start], outRight[(size_t) voices[0].start]);   // mono sample, both channels
        EXPECT_GT (outLeft[(size_t) voices[0].start], 0.0f);
    }
}

// The expected layer is worked out from the input's measured peak and not from the nominal
// amplitude, because noise and tone add up to a different level. The last hit, at 1.3, covers the
// limit of 1.
TEST_F (TriggerEndToEnd, VelocityLayerFollowsThePeakLevelThroughRangeCurveAndLeveling)
{
    load (0, makeMarkedGrid (allLayers, 1));
    set ("detail", 1.0f);   // the lowest threshold, so the softest hits count too
    const std::vector<float> amplitudes { 0.04f, 0.09f, 0.16f, 0.23f, 0.31f, 0.38f, 0.47f, 0.55f, 0.62f, 0.71f, 0.8f, 0.93f, 1.3f };
    const auto input = track (hitsEvery (4800, 7200, amplitudes), 3);

    struct Case { const char* name; float rangeStart, rangeEnd, curve, leveling; };
    const Case cases[] = {
        { "plain", 0.0f, 1.0f, 0.0f, 0.0f },
        { "upper half", 0.5f, 1.0f, 0.0f, 0.0f },
        { "middle", 0.25f, 0.75f, 0.0f, 0.0f },
        { "curve +1", 0.0f, 1.0f, 1.0f, 0.0f },
        { "curve -1", 0.0f, 1.0f, -1.0f, 0.0f },
        { "leveling 1", 0.0f, 1.0f, 0.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        processor.velocityRangeStart[0] = c.rangeStart;
        processor.velocityRangeEnd[0] = c.rangeEnd;
        set ("velocityCurve", c.curve);
        set ("leveling", c.leveling);
        prepare();
        run (input);

        const auto voices = playedVoices();
        ASSERT_EQ (voices.size(), amplitudes.size()) << c.name;
        // The range picks a span of the 12 layers, both ends included. The middle case, 0.25 to
        // 0.75, gives low 3 and high 9 - 1 = 8; the max keeps a very narrow range from ending
        // below its start.
        const int low = LayerMap::roundHalfEven (12.0 * c.rangeStart);
        const int high = std::max (low, LayerMap::roundHalfEven (12.0 * c.rangeEnd) - 1);
        for (const auto& voice : voices)
        {
            // The window runs from the onset to the sample where the voice starts, so the whole
            // look-ahead counts towards the velocity.
            const float peak = peakLevel (input, voice.start - latency(), voice.start);
            float v = c.leveling >= 1.0f ? 1.0f : std::min (1.0f, peak);
            // At v = 0.5 over the full range, curve +1 gives 1 - 0.5^5 = 0.969 and layer 11, curve
            // -1 gives 0.031 and layer 0, and no curve gives 5.5, which rounds to the even 6.
            if (c.curve != 0.0f)
                v = c.curve > 0.0f ? 1.0f - std::pow (1.0f - v, 5.0f) : std::pow (v, 5.0f);
            EXPECT_EQ (voice.layer, LayerMap::roundHalfEven (low + (high - low) * (double) v))
                << c.name << " peak " << peak << " at " << voice.start;
        }
    }
}

// The two spacings lie on either side of the 0.45 s timeout: hits 0.2 s apart must keep cycling,
// hits 0.5 s apart must each start again at row 0. With the reset off, the wide spacing cycles as
// well, which shows that the timeout caused the restarts.
TEST_F (TriggerEndToEnd, RoundRobinModesAndResets)
{
    load (0, makeMarkedGrid ({ 5 }, 3));
    const auto close = track (hitsEvery (4800, 9600, std::vector<float> (7, 0.5f)), 2);          // 0.2 s apart
    const auto apart = track (hitsEvery (4800, 24000, std::vector<float> (4, 0.5f)), 3);         // 0.5 s apart
    const auto rows = [this] { std::vector<int> r; for (const auto& v : playedVoices()) r.push_back (v.roundRobin); return r; };

    set ("rrMode", 0.0f);
    run (close);
    EXPECT_EQ (rows(), (std::vector<int> { 0, 1, 2, 0, 1, 2, 0 }));

    prepare();
    set ("rrReset", 2.0f);   // Threshold Timeout: 0.45 s of quiet starts over
    run (apart);
    EXPECT_EQ (rows(), (std::vector<int> { 0, 0, 0, 0 }));
    prepare();
    run (close);
    EXPECT_EQ (rows(), (std::vector<int> { 0, 1, 2, 0, 1, 2, 0 }));

    prepare();
    set ("rrReset", 0.0f);
    run (apart);
    EXPECT_EQ (rows(), (std::vector<int> { 0, 1, 2, 0 }));

    load (0, makeMarkedGrid ({ 5 }, 2));
    prepare();
    set ("rrMode", 2.0f);   // Random No-Repeat over two alternates
    run (close);
    auto played = rows();
    ASSERT_EQ (played.size(), 7u);
    for (size_t i = 1; i < played.size(); ++i)
        EXPECT_NE (played[i], played[i - 1]);

    // This run follows without a prepare, so it goes on from the state the previous mode left.
    // Only the range of the rows is checked, as a random choice may repeat.
    set ("rrMode", 1.0f);
    run (close);
    for (int row : rows())
        EXPECT_TRUE (row == 0 || row == 1);
}

// No prepare comes between the two runs, so the rows used while stopped are still counted when the
// transport starts. Two hits use rows 0 and 1 of three; after that a reset gives 0, 1 again, and
// without one the cycle goes on with 2, 0.
TEST_F (TriggerEndToEnd, HostTransportStartResetsRoundRobinsOnlyWhenAsked)
{
    load (0, makeMarkedGrid ({ 5 }, 3));
    const auto twoHits = track (hitsEvery (4800, 9600, { 0.5f, 0.5f }), 1);
    TestPlayHead head;
    processor.setPlayHead (&head);

    for (float reset : { 1.0f, 0.0f })
    {
        set ("rrReset", reset);
        prepare();
        head.playing = false;
        run (twoHits, 512, &head);       // rows 0, 1
        head.playing = true;
        head.position = 0;
        run (twoHits, 512, &head);       // transport start
        std::vector<int> rows;
        for (const auto& v : playedVoices())
            rows.push_back (v.roundRobin);
        EXPECT_EQ (rows, reset == 1.0f ? (std::vector<int> { 0, 1 }) : (std::vector<int> { 2, 0 })) << reset;
    }
    // The play head is local to this test and the processor outlives it, so the pointer has to be
    // taken back.
    processor.setPlayHead (nullptr);
}

TEST_F (TriggerEndToEnd, RetriggerHoldMergesHitsCloserThanIt)
{
    load (0, makeMarkedGrid ({ 5 }, 1));
    set ("retrigger", 40.0f);
    run (track (hitsEvery (4800, 480, { 0.5f, 0.5f }), 1));     // 10 ms apart
    EXPECT_EQ (playedVoices().size(), 1u);
    prepare();
    run (track (hitsEvery (4800, 4800, { 0.5f, 0.5f }), 1));    // 100 ms apart
    EXPECT_EQ (playedVoices().size(), 2u);
}

// Hits 50 ms apart with samples longer than the whole track keep all voices sounding, so the 33rd
// finds the pool of 32 full. Serials begin at 1: after 33 starts the next is 34, and the voice
// with serial 1 must be the one replaced.
TEST_F (TriggerEndToEnd, ThirtyThirdHitStealsTheOldestVoice)
{
    load (0, makeMarkedGrid ({ 5 }, 1, 1.0f, 48000 * 4));   // 4 s long: nothing ends on its own
    run (track (hitsEvery (2400, 2400, std::vector<float> (33, 0.5f)), 2));
    EXPECT_EQ (playedVoices().size(), 33u);
    const auto& pool = processor.getHitFiring().voices;
    EXPECT_EQ (pool.countActive(), 32);
    EXPECT_EQ (pool.getNextSerial(), 34);
    for (const auto& voice : pool.getVoices())
        EXPECT_GE (voice.startSerial, 2);   // the first voice was taken over
}

// Both cells sit in layer 5, so one hit picks both, and the different codes tell the slots apart.
// The heights differ so that markers of opposite polarity do not cancel: 0.5 - 0.25 still leaves a
// first nonzero sample to find.
TEST_F (TriggerEndToEnd, MutedSlotsStaySilentAndPhaseInvertFollowsThePolarityFlag)
{
    // Slot 0 plays height 0.5 coded as layer 5; slot 1 height 0.25 coded as layer 7
    // and flagged for inverted polarity. Both fire in the same sample.
    MatrixGrid first, second;
    cellAt (first, 5, 0) = makeCell (makeMarkedSample (5, 0, 0.5f));
    cellAt (second, 5, 0) = makeCell (makeMarkedSample (7, 0, 0.25f));
    cellAt (second, 5, 0).sample->invertPolarity = true;
    load (0, first);
    load (1, second);
    const auto input = track (hitsEvery (4800, 9600, { 0.5f }), 1);

    struct Case { bool muteFirst, muteSecond, phaseInvert; float signFirst, signSecond; };
    const Case cases[] = {
        { false, false, false, 1.0f, -1.0f },
        { false, false, true, -1.0f, 1.0f },
        { true, false, false, 0.0f, -1.0f },
        { false, true, true, -1.0f, 0.0f },
        { true, true, false, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        processor.slotMuted[0] = c.muteFirst;
        processor.slotMuted[1] = c.muteSecond;
        set ("phaseInvert", c.phaseInvert ? 1.0f : 0.0f);
        prepare();
        run (input);

        const auto start = std::find_if (outLeft.begin(), outLeft.end(), [] (float x) { return x != 0.0f; });
        if (c.signFirst == 0.0f && c.signSecond == 0.0f)
        {
            EXPECT_EQ (start, outLeft.end());
            continue;
        }
        ASSERT_NE (start, outLeft.end());
        const auto f = (size_t) (start - outLeft.begin());
        const float codeFirst = outLeft[f + (size_t) impulseOffset (5, 0)];
        const float codeSecond = outLeft[f + (size_t) impulseOffset (7, 0)];
        // The gain common to both slots is measured from whichever one sounds and used without its
        // sign, so the checks below test the polarity and the 2:1 ratio of the slots, not the
        // absolute level.
        const float gain = std::abs (codeFirst != 0.0f ? codeFirst / 0.5f : codeSecond / 0.25f);
        EXPECT_GT (gain, 0.0f);
        EXPECT_FLOAT_EQ (codeFirst, c.signFirst * 0.5f * gain);
        EXPECT_FLOAT_EQ (codeSecond, c.signSecond * 0.25f * gain);
        EXPECT_EQ (outRight[f + (size_t) impulseOffset (7, 0)], codeSecond);
    }
}

// The outputs are compared sample by sample from index 0, so latency, onsets, layers and round
// robins all have to come out the same at every block size. The mix of 0.6 brings the delayed
// input into the comparison too.
TEST_F (TriggerEndToEnd, OutputDoesNotDependOnTheHostBlockSize)
{
    load (0, makeMarkedGrid (allLayers, 3));
    load (2, makeMarkedGrid ({ 2, 9 }, 2, 0.5f));
    set ("mix", 0.6f);
    const auto input = track (hitsEvery (3000, 5000, { 0.2f, 0.7f, 0.4f, 1.0f, 0.1f, 0.6f, 0.9f }), 1);

    std::vector<float> reference;
    for (int blockSize : { 512, 1, 64, 100, 4096 })
    {
        prepare (blockSize);
        run (input, blockSize);
        if (reference.empty())
        {
            reference = outLeft;
            // Next serial 8 means at least seven voices have started, one for each hit, so the
            // reference is not just the dry signal.
            EXPECT_GE (processor.getHitFiring().voices.getNextSerial(), 8);
        }
        else
            EXPECT_EQ (outLeft, reference) << "block size " << blockSize;
    }
}

// The plug-in's own "bypass" is kept with the state and shown to the host, but nothing reads it:
// with samples loaded and the mix at 1, where the output is the voices alone, both values give the
// same output, every hit sounding.
TEST_F (TriggerEndToEnd, PluginBypassParameterLeavesTheVoicesSounding)
{
    load (0, makeMarkedGrid ({ 5 }, 1));
    const auto input = track (hitsEvery (4800, 9600, { 0.5f, 0.5f, 0.5f }), 1);
    std::vector<float> referenceLeft, referenceRight;

    for (const auto bypass : { 0.0f, 1.0f })
    {
        set ("bypass", bypass);
        prepare();
        run (input);

        const auto voices = playedVoices();
        // Without this count, two silent outputs would also pass as equal.
        ASSERT_EQ (voices.size(), 3u) << "bypass " << bypass;
        EXPECT_EQ (voices[0].layer, 5) << "bypass " << bypass;

        if (referenceLeft.empty())
        {
            referenceLeft = outLeft;
            referenceRight = outRight;
        }
        else
        {
            EXPECT_EQ (outLeft, referenceLeft);
            EXPECT_EQ (outRight, referenceRight);
        }
    }
}

TEST_F (TriggerEndToEnd, PreparingTwiceWithoutTransportStillFires)
{
    load (0, makeMarkedGrid ({ 5 }, 1));
    prepare();
    prepare();
    run (track (hitsEvery (4800, 9600, { 0.5f, 0.5f }), 1));
    EXPECT_EQ (playedVoices().size(), 2u);
}

// Cells have to be rebuilt into sets and then published before a hit can play them. The sample
// lasts 48000 samples and starts after the hit at 4800, so it is still sounding when the
// one-second run ends.
TEST_F (TriggerEndToEnd, PublishedSetsReachTheAudioThreadAndAResetSilencesVoices)
{
    processor.slots[0].autoCells = makeMarkedGrid ({ 3 }, 1, 1.0f, 48000);
    processor.rebuildLayerSets();
    processor.publishActiveSlot();
    EXPECT_EQ (processor.getSelectedSampleFiles().size(), 1);
    run (track (hitsEvery (4800, 9600, { 0.5f }), 1));
    ASSERT_EQ (playedVoices().size(), 1u);
    EXPECT_EQ (playedVoices()[0].layer, 3);
    EXPECT_EQ (processor.getHitFiring().voices.countActive(), 1);

    processor.resetPlaybackState();
    // Far too short for the voice to run out by itself, so a count of 0 can only come from the
    // reset.
    run (std::vector<float> (64, 0.0f));
    EXPECT_EQ (processor.getHitFiring().voices.countActive(), 0);
}

TEST_F (TriggerEndToEnd, FullPendingQueueRetriesTheRefusedHitWithItsOwnFireTime)
{
    // Live Mode with the largest block at a low rate gives the longest look-ahead
    // (8192 samples, 0.51 s at 16 kHz): long enough for 17 hits to wait at once.
    constexpr double lowRate = 16000.0;
    load (0, makeMarkedGrid ({ 5 }, 1));
    set ("liveMode", 1.0f);
    prepare (8192, lowRate);
    // The block size given to prepare sets this latency; the track itself is then run in blocks of
    // 512.
    ASSERT_EQ (latency(), 8192);

    const int spacing = 480;   // 30 ms
    std::vector<drumsignal::DrumHit> hits;
    for (int i = 0; i < 17; ++i)
    {
        drumsignal::DrumHit hit;
        // The last onset falls at 1600 + 16 * 480 = 9280, ahead of the first voice at 1600 + 8192
        // = 9792, so all 17 hits are waiting together. The short decays below keep hits 30 ms
        // apart distinct for the detector.
        hit.onsetSample = 1600 + i * spacing;
        hit.amplitude = 0.6f;
        hit.noiseDecayMs = 6.0f;
        hit.toneMix = 0.3f;
        hit.toneDecayMs = 20.0f;
        hits.push_back (hit);
    }
    run (drumsignal::renderTrack ((int) lowRate * 2, lowRate, hits), 512);

    const auto voices = playedVoices();
    ASSERT_EQ (voices.size(), 17u);
    for (size_t i = 1; i < voices.size(); ++i)
        EXPECT_NEAR (voices[i].start - voices[i - 1].start, spacing, 64) << i;   // onset refinement jitter

    // The 17th onset came while the first 16 were still waiting, so the full
    // queue refused it; the retry queued it later with its own fire time.
    const auto lastOnset = processor.getHitFiring().getLastFireTimingSample();
    // Confirms the premise: had the first voice already started, a queue place would have been
    // free and no hit refused.
    EXPECT_LT (lastOnset, voices.front().start);
    EXPECT_EQ (voices.back().start, lastOnset + latency());
}

// The message thread's requests and publishes racing the audio thread; meant for the ThreadSanitizer tree.
using TsanTriggerPlayback = TriggerEndToEnd;

// The alias gives these tests a suite name of their own, as gtest names the suite after the
// fixture as written, so a filter can select them. The calling thread plays the audio thread.
TEST_F (TsanTriggerPlayback, ResetsPreviewsAndNewSetsFromAnotherThread)
{
    processor.slots[0].autoCells = makeMarkedGrid (allLayers, 2);
    processor.rebuildLayerSets();
    const auto input = track (hitsEvery (2400, 2400, std::vector<float> (15, 0.5f)), 1);

    std::atomic<bool> stop { false };
    std::thread messageThread ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            processor.previewCellRequest.request (0, i % 12, i % 2);
            // Every eighth pass publishes a new set, replacing round robin 1 of layers 0, 8 and 4
            // in turn, while previews and resets come on each pass.
            if (i % 8 == 0)
            {
                {
                    // The lock covers only the change to the cell and is released before the
                    // rebuild: a std::mutex cannot be locked twice by one thread, so holding it
                    // across a call that takes it would hang.
                    const std::lock_guard<std::mutex> lock (processor.matrixMutex);
                    cellAt (processor.slots[0].autoCells, i % 12, 1) = makeCell (makeMarkedSample (i % 12, 1));
                }
                processor.rebuildLayerSets();
                processor.publishActiveSlot();
            }
            processor.resetPlaybackState();
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    run (input, 256);
    stop = true;
    // Join before collecting: once neither thread is at work, no further set can be retired, and a
    // count left above 0 means one was never released.
    messageThread.join();
    processor.layerSets.collectRetired();

    EXPECT_EQ (processor.layerSets.retiredCount(), 0);
    // With serials beginning at 1, this shows that at least one voice started in spite of the
    // constant resets.
    EXPECT_GT (processor.getHitFiring().voices.getNextSerial(), 1);
}
