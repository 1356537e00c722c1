#include "MatrixFixture.h"
#include "view/MatrixPainter.h"
#include "../trigger/DrumSignal.h"
#include "../trigger/ProcessorTestSupport.h"

// What the tick asks to have repainted, with real audio through the processor between ticks:
// nothing while silence comes in and the mouse rests, only the changed areas while a drum loop
// plays, and a picture built from those repaints alone that equals a full repaint.

using namespace EditorTest;

namespace
{
/** Installed as the editor's cached image, it hears every area the editor or one of its
    children asks to have repainted, in editor coordinates. Owned by the editor. */
struct RepaintRecorder : juce::CachedComponentImage
{
    explicit RepaintRecorder (juce::Component& c) : component (c) {}

    static RepaintRecorder& attachTo (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setVisible (true);
        component.setCachedComponentImage (recorder);
        recorder->areas.clear();   // installing it repaints once
        return *recorder;
    }

    /** The areas asked for since the last call. */
    std::vector<juce::Rectangle<int>> take() { return std::exchange (areas, {}); }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { areas.push_back (component.getLocalBounds()); return false; }
    bool invalidate (const juce::Rectangle<int>& area) override { areas.push_back (area); return false; }
    void releaseResources() override {}

    juce::Component& component;
    std::vector<juce::Rectangle<int>> areas;
};

/** The first pixel at which two images of one size differ, if any. */
std::optional<juce::Point<int>> firstDifference (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return juce::Point<int> (x, y);

    return std::nullopt;
}

struct EditorRepaints : MatrixFixture
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;
    static constexpr int ticksPerSecond = 1000 / NewProjectAudioProcessorEditor::timerIntervalMs;

    /** The editor at a scale over a slot of five layers, recording what it asks to repaint. */
    NewProjectAudioProcessorEditor& openWithKit (int preset)
    {
        if (occupiedCount() == 0)
            loadHits ("repaint-kit", 5);

        auto& e = open (preset);
        recorder = &RepaintRecorder::attachTo (e);
        return e;
    }

    /** Half a second of drums: hits of four heights, so they land on several layers. */
    static std::vector<float> drumLoop()
    {
        std::vector<drumsignal::DrumHit> hits;
        for (int i = 0; i < 4; ++i)
        {
            drumsignal::DrumHit hit;
            hit.onsetSample = i * 6000;
            hit.amplitude = 0.15f + 0.2f * (float) i;
            hits.push_back (hit);
        }
        return drumsignal::renderTrack ((int) sampleRate / 2, sampleRate, hits);
    }

    /** One tick's worth of input (16 ms, in whole blocks) through the processor. */
    void feed (const std::vector<float>& track)
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        const auto samplesPerTick = (int) sampleRate * NewProjectAudioProcessorEditor::timerIntervalMs / 1000;

        for (int done = 0; done < samplesPerTick; done += blockSize)
        {
            trackPosition = ProcessorTest::copyLoopedTrack (buffer, track, trackPosition);
            processor.processBlock (buffer, midi);
        }
    }

    void playTick (const std::vector<float>& track)
    {
        feed (track);
        tick();
    }

    void play (const std::vector<float>& track, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            playTick (track);
    }

    const std::vector<float> silence = std::vector<float> (4096, 0.0f);
    RepaintRecorder* recorder = nullptr;
    size_t trackPosition = 0;
};
} // namespace

//==============================================================================
TEST_F (EditorRepaints, SilenceAndAStillMouseAskForNoRepaintAfterASecond)
{
    struct Case { int preset; const char* mouseAt; };
    const Case cases[] = { { 0, "away" }, { 0, "scope" }, { 2, "away" }, { 2, "scope" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.preset) + ", mouse " + c.mouseAt);
        auto& e = openWithKit (c.preset);
        environment.mouse = juce::String (c.mouseAt) == "scope" ? e.scopeArea.getCentre().toFloat()
                                                                : juce::Point<float> (-100000.0f, -100000.0f);
        play (silence, ticksPerSecond);
        recorder->take();
        const auto readsBefore = environment.pointerReads;

        feed (silence);
        ASSERT_GT (processor.displayRing.getNumReady(), 0);   // silence sends display frames too
        tick();
        play (silence, 99);

        const auto asked = recorder->take();
        EXPECT_TRUE (asked.empty()) << asked.size() << " areas, the first " << asked.front().toString();
        EXPECT_EQ (environment.pointerReads - readsBefore, 100);   // one read of the pointer a tick
        editor.reset();
    }
}

TEST_F (EditorRepaints, ADrumLoopAsksForTheScopeTheMetersAndTheFlashedCellsOnly)
{
    const auto loop = drumLoop();

    for (const auto preset : { 0, 2 })
    {
        SCOPED_TRACE (preset);
        auto& e = openWithKit (preset);
        const auto grid = e.getMatrixGrid();
        play (silence, 10);
        recorder->take();
        int scopeRepaints = 0, meterRepaints = 0, flashRepaints = 0;

        for (int t = 0; t < 200; ++t)
        {
            const auto flashesBefore = e.cellFlash;
            playTick (loop);

            std::vector<juce::Rectangle<int>> changedCells;
            for (int i = 0; i < NewProjectAudioProcessorEditor::cellCount; ++i)
                if (e.cellFlash[(size_t) i] != flashesBefore[(size_t) i])
                    changedCells.push_back (kestorpad::MatrixPainter::getFlashArea (grid, e.getUiScale(), i % 12, i / 12));

            auto unasked = changedCells;
            for (const auto& area : recorder->take())
            {
                const auto flashed = std::find (changedCells.begin(), changedCells.end(), area) != changedCells.end();
                unasked.erase (std::remove (unasked.begin(), unasked.end(), area), unasked.end());
                scopeRepaints += area == e.scopeArea;
                meterRepaints += area == e.metersArea;
                flashRepaints += flashed;
                EXPECT_TRUE (area == e.scopeArea || area == e.metersArea || flashed) << "tick " << t << ": " << area.toString();
            }
            EXPECT_TRUE (unasked.empty()) << "tick " << t << ": a changed flash of " << unasked.front().toString() << " was not asked for";
        }

        // The loop lights cells and moves the scope and the meters: all three were repainted.
        EXPECT_GT (scopeRepaints, 150);
        EXPECT_GT (meterRepaints, 20);
        EXPECT_GT (flashRepaints, 20);
        editor.reset();
    }
}

TEST_F (EditorRepaints, TheStripFollowsWhatItShowsWithoutAnyFlash)
{
    // Nothing plays, so no flash repaints anything: the strip's own values bring it up to date.
    auto& e = openWithKit (0);
    const auto otherKit = writeHits ("repaint-other-kit", { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav" });
    play (silence, 10);

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "the host restored another instance name", [&] { processor.setInstanceLinkName ("Snare top"); } },
        { "the slot holds other samples (as many overview points)", [&] { reloadSlot (otherKit, 0); } },
    };

    for (const auto& [what, change] : changes)
    {
        SCOPED_TRACE (what);
        const auto pointsBefore = e.waveformPointCount;
        recorder->take();
        change();
        play (silence, 1);

        const auto asked = recorder->take();
        const auto stripAsked = std::any_of (asked.begin(), asked.end(), [&] (const juce::Rectangle<int>& area)
                                             { return area.contains (e.waveIndicatorArea) || area.contains (e.nameIndicatorArea); });
        EXPECT_TRUE (stripAsked);
        EXPECT_EQ (e.waveformPointCount, pointsBefore);
    }
}

TEST_F (EditorRepaints, APictureBuiltFromTheRepaintsAloneIsAFullRepaint)
{
    // A window shows what it painted where the editor asked: the asked areas are painted over the
    // last picture, tick by tick, as a window does, and compared with a full repaint of every
    // layer (the scope's kept images dropped).
    const auto loop = drumLoop();

    for (const auto preset : { 0, 2 })
    {
        SCOPED_TRACE (preset);
        auto& e = openWithKit (preset);
        auto shown = snapshotEditor (e);

        const auto run = [&] (const std::vector<float>& track, int ticks)
        {
            for (int t = 0; t < ticks; ++t)
            {
                playTick (track);
                juce::RectangleList<int> asked;
                for (const auto& area : recorder->take())
                    asked.add (area);

                if (asked.isEmpty())
                    continue;

                juce::Graphics g (shown);
                g.reduceClipRegion (asked);
                e.paintEntireComponent (g, true);
            }
        };

        const auto fullRepaint = [&]
        {
            const auto running = e.scopeTraceCache;
            e.scopeTraceCache.valid = false;
            auto full = snapshotEditor (e);
            e.scopeTraceCache = running;
            recorder->take();
            return full;
        };

        const std::pair<const char*, std::function<void()>> phases[] = {
            { "silence", [&] { run (silence, 100); } },
            { "the loop, the mouse resting on a knob", [&] { pointAt (e.depthKnob.getBounds().getCentre()); run (loop, 100); } },
            { "silence after the loop, the mouse gone", [&] { pointAt ({ -100000, -100000 }); run (silence, 100); } },
        };

        for (const auto& [what, phase] : phases)
        {
            phase();
            EXPECT_EQ (firstDifference (shown, fullRepaint()), std::nullopt) << "after " << what;
        }
        editor.reset();
    }
}
