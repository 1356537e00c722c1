/*
 * Plays small generated samples through a fixed pool of voices and checks what comes out and which
 * voices remain. A start names a slot, a layer set, a layer, a sample index and a gain; a render
 * is then handed the sets by slot and mixes the playing voices into left and right. The pool can
 * be driven a frame at a time with render, or a span at a time with beginSpan, setFrame ahead of
 * the starts on that frame, and finishSpan. The last test holds the two ways to identical output
 * and identical voice state.
 */
#include <gtest/gtest.h>
#include "firing/VoicePool.h"
#include "LayerSetTestSupport.h"
#include <vector>

using namespace kestorpad;
using namespace kestorpad::testing;

namespace
{
struct RenderedFrame
{
    float left = 0.0f, right = 0.0f;
};

// Both channels start from zero, so the result is this frame's mix alone. Each call also moves the
// playing voices on by a frame, so calling it twice never reads the same frame again.
RenderedFrame renderFrame (VoicePool& pool, const VoicePool::BlockSets& sets, bool phaseInvert = false)
{
    RenderedFrame frame;
    pool.render (sets, phaseInvert, frame.left, frame.right);
    return frame;
}

// Eight constant frames with a different level and sign per channel: a swap, a mono sum or a lost
// sign would show in every one of them.
std::unique_ptr<LayerSet> stereoSet()
{
    MatrixGrid grid;
    auto sample = makeSample (2, 8, 0.1f, 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        sample->audio.setSample (0, i, 0.25f);
        sample->audio.setSample (1, i, -0.5f);
    }
    cellAt (grid, 0, 0) = makeCell (sample);
    return LayerSetBuilder::build (grid);
}
} // namespace

TEST (VoicePool, ThirtyThirdVoiceStealsTheOldestWithoutFade)
{
    const auto set = LayerSetBuilder::build (makeFullImpulseGrid (1));
    VoicePool pool;
    VoicePool::Started started;
    // Nothing is rendered between the starts, so no voice can run out and all 32 stay taken. The
    // modulo keeps the index within the 12 layers: voice 0 plays layer 0, voice 1 layer 1, voice
    // 12 layer 0 again.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE (pool.start (0, set.get(), i % 12, 0, 1.0f, started));
    EXPECT_EQ (pool.countActive(), 32);

    // Age goes by startSerial, not by place in the array. Taking over voice 0 must give it a newer
    // serial, or the next start would steal it again instead of voice 1.
    const int64_t oldestSerial = pool.getVoices()[0].startSerial;
    ASSERT_TRUE (pool.start (0, set.get(), 5, 0, 0.5f, started));
    EXPECT_EQ (pool.countActive(), 32);
    const auto& stolen = pool.getVoices()[0];
    EXPECT_EQ (stolen.layer, 5);
    EXPECT_FLOAT_EQ (stolen.gain, 0.5f);
    EXPECT_EQ (stolen.position, 0);
    EXPECT_GT (stolen.startSerial, oldestSerial);

    ASSERT_TRUE (pool.start (0, set.get(), 7, 0, 1.0f, started));   // next oldest is voice 1
    EXPECT_EQ (pool.getVoices()[1].layer, 7);
    EXPECT_EQ (pool.getVoices()[0].layer, 5);
}

TEST (VoicePool, MonoFeedsBothChannelsAndStereoKeepsItsChannels)
{
    const auto mono = LayerSetBuilder::build (makeImpulseGrid ({ 3 }, 1));
    const auto stereo = stereoSet();
    VoicePool pool;
    VoicePool::Started started;
    ASSERT_TRUE (pool.start (0, mono.get(), 3, 0, 0.5f, started));
    ASSERT_TRUE (pool.start (1, stereo.get(), 0, 0, 1.0f, started));
    const VoicePool::BlockSets sets { mono.get(), stereo.get(), nullptr, nullptr };

    for (int frame = 0; frame < 128; ++frame)
    {
        const auto out = renderFrame (pool, sets);
        // The impulse is scaled by the start's gain of 0.5 and lands equally on both sides, while
        // the stereo voice adds 0.25 left and -0.5 right for its first 8 frames.
        const float impulse = frame == impulseOffset (3, 0) ? 0.5f : 0.0f;
        const float left = impulse + (frame < 8 ? 0.25f : 0.0f);
        const float right = impulse + (frame < 8 ? -0.5f : 0.0f);
        ASSERT_FLOAT_EQ (out.left, left) << frame;
        ASSERT_FLOAT_EQ (out.right, right) << frame;
    }
    EXPECT_EQ (pool.countActive(), 1);   // the stereo sample is used up
    // After 128 frames the mono voice still counts as active; it is let go during the 129th
    // render, so the count reaches zero only after this extra call.
    renderFrame (pool, sets);
    EXPECT_EQ (pool.countActive(), 0);
}

TEST (VoicePool, PhaseInvertFlipsAgainstTheSamplePolarityFlag)
{
    struct Case { bool phaseInvert, sampleFlag; float sign; };
    // The two flags cancel each other: the sign is negative when exactly one of them is set, so
    // 0.75 comes out as -0.75 in the second and third cases.
    const Case cases[] = { { false, false, 1.0f }, { true, false, -1.0f }, { false, true, -1.0f }, { true, true, 1.0f } };
    for (const auto& c : cases)
    {
        MatrixGrid grid;
        auto sample = makeSample (1, 4, 0.1f, 1.0f);
        sample->audio.setSample (0, 0, 0.75f);
        sample->invertPolarity = c.sampleFlag;
        cellAt (grid, 0, 0) = makeCell (sample);
        const auto set = LayerSetBuilder::build (grid);

        VoicePool pool;
        VoicePool::Started started;
        pool.start (0, set.get(), 0, 0, 1.0f, started);
        const auto out = renderFrame (pool, { set.get(), nullptr, nullptr, nullptr }, c.phaseInvert);
        EXPECT_FLOAT_EQ (out.left, 0.75f * c.sign) << c.phaseInvert << c.sampleFlag;
    }
}

TEST (VoicePool, StartsAtTheSampleOffsetAndFailsOnMissingMaterial)
{
    MatrixGrid grid;
    auto sample = makeImpulseSample (0, 0);
    // Starting right on the impulse makes the very first rendered frame the full 1.0.
    sample->startOffset = impulseOffset (0, 0);
    cellAt (grid, 0, 0) = makeCell (sample);
    auto beyond = makeImpulseSample (1, 0);
    beyond->startOffset = 100000;
    cellAt (grid, 1, 0) = makeCell (beyond);
    cellAt (grid, 2, 0) = makeCell (makeSample (1, 0, 0.0f, 0.0f));   // no frames
    const auto set = LayerSetBuilder::build (grid);

    VoicePool pool;
    VoicePool::Started started;
    ASSERT_TRUE (pool.start (0, set.get(), 0, 3, 1.0f, started));   // index clamped to the one sample
    EXPECT_FLOAT_EQ (renderFrame (pool, { set.get() }).left, 1.0f);
    ASSERT_TRUE (pool.start (0, set.get(), 1, 0, 1.0f, started));
    // An offset of 100000 lies past the end and is pulled back to the sample's last frame, 127, so
    // the start still succeeds and takes a voice.
    EXPECT_EQ (pool.getVoices()[1].position, 127);

    // A failed start must not use up a voice: after these three the count is still the 2 from the
    // successful starts.
    EXPECT_FALSE (pool.start (0, set.get(), 2, 0, 1.0f, started));
    EXPECT_FALSE (pool.start (0, set.get(), 6, 0, 1.0f, started));   // empty layer
    EXPECT_FALSE (pool.start (0, nullptr, 0, 0, 1.0f, started));

    // The slot's set disappears: its voices stop silently.
    EXPECT_EQ (pool.countActive(), 2);
    const auto out = renderFrame (pool, {});
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (pool.countActive(), 0);

    // The gain of 0.3 differs from the 1.0 expected after the reset, which has to restore a
    // voice's fields and not just mark it inactive.
    pool.start (0, set.get(), 0, 0, 0.3f, started);
    pool.reset();
    EXPECT_EQ (pool.countActive(), 0);
    EXPECT_FLOAT_EQ (pool.getVoices()[0].gain, 1.0f);
}

// Span rendering must give every frame exactly the per-frame sum: voices started
// mid-span, stolen, used up mid-span and at a span's edge, mono and stereo.
TEST (VoicePool, SpanRenderingMatchesFrameByFrameRendering)
{
    juce::Random random (5);
    MatrixGrid grid;
    for (int layer = 0; layer < 12; ++layer)
    {
        // Even layers are mono and odd ones stereo, with lengths from 3 frames (layer 0) to 124
        // (layer 11), so voices end at many different places within the spans.
        auto sample = makeSample (1 + layer % 2, 3 + 11 * layer, 0.1f, 1.0f);
        for (int c = 0; c < sample->audio.getNumChannels(); ++c)
            for (int i = 0; i < sample->audio.getNumSamples(); ++i)
                sample->audio.setSample (c, i, random.nextFloat() - 0.5f);
        sample->invertPolarity = layer % 3 == 0;
        cellAt (grid, layer, 0) = makeCell (sample);
    }
    const auto set = LayerSetBuilder::build (grid);
    const VoicePool::BlockSets sets { set.get(), nullptr, set.get(), nullptr };

    constexpr int length = 400;
    std::vector<std::vector<int>> startsAt (length);   // layers started at each frame
    for (int k = 0; k < 90; ++k)   // the first 60 crowd into 100 frames, so voices get stolen
        startsAt[(size_t) random.nextInt (k < 60 ? 100 : length)].push_back (random.nextInt (12));

    // Neither 7 nor 64 divides 400, so their last spans are short: 1 frame and 16 frames. A span
    // of 400 covers the whole run in one go.
    for (const int spanLength : { 1, 7, 64, length })
    {
        VoicePool perFrame, perSpan;
        VoicePool::Started started;
        std::vector<float> expectedLeft, expectedRight;
        std::vector<float> left (length, 0.0f), right (length, 0.0f);

        for (int frame = 0; frame < length; ++frame)
        {
            // Starts come before the frame's render, so a new voice is already heard in the frame
            // it starts on. Layers go to slot 0 or 2 by parity, and both slots hold the same set.
            for (const auto layer : startsAt[(size_t) frame])
                perFrame.start (2 * (layer % 2), set.get(), layer, 0, 0.1f * (float) (layer + 1), started);
            float l = 0.0f, r = 0.0f;
            perFrame.render (sets, true, l, r);
            expectedLeft.push_back (l);
            expectedRight.push_back (r);
        }

        for (int first = 0; first < length; first += spanLength)
        {
            const auto frames = std::min (spanLength, length - first);
            perSpan.beginSpan (sets, true, left.data() + first, right.data() + first);
            for (int frame = first; frame < first + frames; ++frame)
            {
                // The frame is relative to the span and must be set before the starts that belong
                // to it. A voice stolen here still owes the output its frames up to this point,
                // which must reach the buffers before the new start overwrites it.
                perSpan.setFrame (frame - first);
                for (const auto layer : startsAt[(size_t) frame])
                    perSpan.start (2 * (layer % 2), set.get(), layer, 0, 0.1f * (float) (layer + 1), started);
            }
            perSpan.finishSpan (frames);
        }

        for (int frame = 0; frame < length; ++frame)
        {
            // Compared exactly, not within a tolerance. Float sums depend on the order of adding,
            // so span rendering has to add the voices to a frame in an order that gives the same
            // rounding.
            ASSERT_EQ (left[(size_t) frame], expectedLeft[(size_t) frame]) << spanLength << " " << frame;
            ASSERT_EQ (right[(size_t) frame], expectedRight[(size_t) frame]) << spanLength << " " << frame;
        }
        // Equal sound is not enough: a voice left active or at another position would change which
        // voice a later start takes, or what it plays next.
        for (size_t v = 0; v < VoicePool::size; ++v)
        {
            EXPECT_EQ (perSpan.getVoices()[v].active, perFrame.getVoices()[v].active) << spanLength << " " << v;
            EXPECT_EQ (perSpan.getVoices()[v].position, perFrame.getVoices()[v].position) << spanLength << " " << v;
        }
    }
}
