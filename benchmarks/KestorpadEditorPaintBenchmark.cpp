#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <cmath>
#include <cstdlib>
#include "PluginEditor.h"
#include "UiSettings.h"

// One full paint of Kestorpad's editor at x2 (1400 x 800) with its children,
// as its window repaints it, with a full matrix of sixty samples loaded, a dozen
// cells flashing and a running scope: a full width of detector frames with hit
// markers and the LEVELING overlay shown; once more with the sample browser open.
// The tick may repaint up to 60 times a second inside the user's host: the
// budget is 5 ms on one core.

namespace
{
juce::File scratch()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestorpad-paint-benchmark");
}

void useScratchHome()
{
    const auto home = scratch().getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

/** Sixty short mono hits of rising height: the automatic layout fills all 12 x 5 cells. */
juce::StringArray writeKit()
{
    juce::StringArray paths;
    const auto folder = scratch().getChildFile ("kit60");
    folder.createDirectory();
    juce::WavAudioFormat wav;

    for (int n = 0; n < 60; ++n)
    {
        const auto file = folder.getChildFile ("hit" + juce::String (n).paddedLeft ('0', 2) + ".wav");
        paths.add (file.getFullPathName());
        if (file.existsAsFile())
            continue;

        juce::AudioBuffer<float> audio (1, 9600);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, (0.1f + 0.014f * (float) n) * std::exp (-(float) i / 1500.0f)
                                       * std::sin (0.03f * (float) i));

        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return paths;
}

/** Display frame i of a drum track with a hit every quarter second. */
DisplayFrame makeDisplayFrame (int i)
{
    DisplayFrame frame;
    frame.triggerSignal = 0.5f + 0.4f * std::sin ((float) i * 0.2f);
    frame.rawPeak = frame.triggerSignal;
    frame.thresholdAmp = 0.2f;
    frame.hitFired = frame.voiceStarted = frame.voiceInFrame = i % 42 == 0;
    frame.hitStrength = 0.5f + 0.4f * std::sin ((float) i * 0.01f);
    frame.hitVelocity = 0.7f * frame.hitStrength;
    frame.hitAgeFrames = frame.voiceInFrame ? 0.4f : 0.0f;
    frame.layer = (uint8_t) (i % 12);
    return frame;
}

/** Twelve seconds of frames: more than the scope's 1024, so every column holds a trace. */
void feedDisplayFrames (NewProjectAudioProcessor& processor)
{
    for (int i = 0; i < 2048; ++i)
        processor.displayRing.push (makeDisplayFrame (i));
}

/** A processor with the sixty-sample kit, its display ring filled, and its editor at x2 with
    the tick driven by hand; paint() is one full paint as the window makes it. */
struct EditorAtTwiceTheSize
{
    EditorAtTwiceTheSize()
    {
        processor.prepareToPlay (48000.0, 512);
        processor.addSampleFiles (writeKit());
    }

    NewProjectAudioProcessorEditor& openEditor()
    {
        UiSettings::setSharedUiScalePreset (2);
        editor = std::make_unique<NewProjectAudioProcessorEditor> (processor);
        editor->stopTimer();
        feedDisplayFrames (processor);
        image = juce::Image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), false);
        return *editor;
    }

    void ticks (int count)
    {
        for (int tick = 0; tick < count; ++tick)
            editor->timerCallback();
    }

    void paint()
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 400));
    }

    const bool scratchHome = (useScratchHome(), true);
    const juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    std::unique_ptr<NewProjectAudioProcessorEditor> editor;
    juce::Image image;
};

void BM_EditorFullPaintAtTwiceTheSize (benchmark::State& state)
{
    EditorAtTwiceTheSize rig;
    auto& editor = rig.openEditor();
    rig.processor.inputPeak = 0.7f;
    rig.processor.outputPeak = 0.9f;

    // The LEVELING overlay shown over the scope; the ticks drain the frames and fade it in.
    editor.levelingKnobClicked (editor.levelingKnob);
    rig.ticks (40);

    // Flashes as a fast pattern leaves them: one cell in five, at different strengths.
    for (size_t cell = 0; cell < editor.cellFlash.size(); cell += 5)
        editor.cellFlash[cell] = 0.3f + 0.05f * (float) (cell % 12);

    // Each paint follows a tick that brings in the three display frames of 16 ms at 48 kHz, as
    // while audio runs: the scope moves on by a few columns between paints.
    int frameNumber = 2048;
    for (auto _ : state)
    {
        for (int i = 0; i < 3; ++i)
            rig.processor.displayRing.push (makeDisplayFrame (frameNumber++));
        rig.ticks (1);
        rig.paint();
    }

    int filled = 0;
    for (int cell = 0; cell < 60; ++cell)
        filled += rig.processor.getCell (0, cell % 12, cell / 12).occupied ? 1 : 0;

    state.counters["filled_cells"] = filled;
    state.counters["width"] = editor.getWidth();
    state.counters["height"] = editor.getHeight();
}

/** The same paint with the sample browser open over the kit's folder and faded in: four columns
    and the BIN list of the kit (each BIN row asks the processor for its loaded files), while
    the scope under the overlay keeps its frames. */
void BM_EditorFullPaintWithTheBrowserOpen (benchmark::State& state)
{
    EditorAtTwiceTheSize rig;
    rig.openEditor().openSampleBrowser();
    rig.ticks (60);

    for (auto _ : state)
        rig.paint();

    state.counters["bin_rows"] = rig.editor->binFiles.size();
}

/** The same paint while the about overlay fades in over the sections, with the LINK popup open
    over three partners and a tooltip bubble showing. */
void BM_EditorFullPaintWithOverlaysAtTwiceTheSize (benchmark::State& state)
{
    EditorAtTwiceTheSize rig;
    std::array<NewProjectAudioProcessor, 3> partners;
    auto& editor = rig.openEditor();
    rig.ticks (1);

    editor.toggleInstanceLinkList();
    editor.instanceLinkRowClicked (1);
    editor.instanceLinkRowClicked (2);
    const juce::String tip ("Input gain.\nTrims the incoming signal before detection, meters, scope, and dry/wet mix.");
    editor.tooltipBubble.setBounds (editor.getTooltipBubbleBounds (tip, editor.inputKnob.getBounds()));
    editor.tooltipBubble.setText (tip);
    editor.tooltipBubble.setVisible (true);
    editor.aboutVisible = true;
    editor.aboutAlpha = 0.5f;

    for (auto _ : state)
        rig.paint();
}
/** One tick while silence comes in and nothing moves: the three display frames of 16 ms drained
    into a scope that stays the same, nothing asked to be repainted. */
void BM_EditorIdleTick (benchmark::State& state)
{
    EditorAtTwiceTheSize rig;
    rig.openEditor();
    rig.ticks (600);   // the kit's frames scroll out of the scope: it shows silence

    for (auto _ : state)
    {
        for (int i = 0; i < 3; ++i)
            rig.processor.displayRing.push (DisplayFrame());
        rig.ticks (1);
    }
}
} // namespace

BENCHMARK (BM_EditorIdleTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorFullPaintAtTwiceTheSize)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullPaintWithTheBrowserOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullPaintWithOverlaysAtTwiceTheSize)->Unit (benchmark::kMillisecond);
