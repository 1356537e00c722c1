#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <cmath>
#include <cstdlib>
#include "PluginEditor.h"
#include "UiSettings.h"

// One full paint of Kestorpad's editor at x2 (1400 x 800) with its children,
// as its window repaints it, with a kit of twelve samples loaded and a second
// of detector frames drained into it. The tick may repaint up to 60 times a
// second inside the user's host: the budget is 5 ms on one core.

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

/** Twelve short mono hits of rising height. */
juce::StringArray writeKit()
{
    juce::StringArray paths;
    const auto folder = scratch().getChildFile ("kit");
    folder.createDirectory();
    juce::WavAudioFormat wav;

    for (int n = 0; n < 12; ++n)
    {
        const auto file = folder.getChildFile ("hit" + juce::String (n).paddedLeft ('0', 2) + ".wav");
        paths.add (file.getFullPathName());
        if (file.existsAsFile())
            continue;

        juce::AudioBuffer<float> audio (1, 9600);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, (0.1f + 0.07f * (float) n) * std::exp (-(float) i / 1500.0f)
                                       * std::sin (0.03f * (float) i));

        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return paths;
}

/** A second of display frames with a hit every quarter second. */
void feedDisplayFrames (NewProjectAudioProcessor& processor)
{
    for (int i = 0; i < 166; ++i)
    {
        DisplayFrame frame;
        frame.triggerSignal = 0.5f + 0.4f * std::sin ((float) i * 0.2f);
        frame.rawPeak = frame.triggerSignal;
        frame.thresholdAmp = 0.2f;
        frame.hitFired = frame.voiceStarted = i % 42 == 0;
        frame.hitStrength = frame.hitVelocity = 0.7f;
        frame.layer = (uint8_t) (i % 12);
        processor.displayRing.push (frame);
    }
}

void BM_EditorFullPaintAtTwiceTheSize (benchmark::State& state)
{
    useScratchHome();
    const juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.addSampleFiles (writeKit());

    UiSettings::setSharedUiScalePreset (2);
    NewProjectAudioProcessorEditor editor (processor);
    editor.stopTimer();
    feedDisplayFrames (processor);
    processor.inputPeak = 0.7f;
    processor.outputPeak = 0.9f;
    editor.timerCallback();

    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 400));
    }

    state.counters["width"] = editor.getWidth();
    state.counters["height"] = editor.getHeight();
}

/** The same paint while the about overlay fades in over the sections (a transparency layer),
    with the LINK popup open over three partners and a tooltip bubble showing. */
void BM_EditorFullPaintWithOverlaysAtTwiceTheSize (benchmark::State& state)
{
    useScratchHome();
    const juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    std::array<NewProjectAudioProcessor, 3> partners;
    processor.prepareToPlay (48000.0, 512);
    processor.addSampleFiles (writeKit());

    UiSettings::setSharedUiScalePreset (2);
    NewProjectAudioProcessorEditor editor (processor);
    editor.stopTimer();
    feedDisplayFrames (processor);
    editor.timerCallback();

    editor.toggleInstanceLinkList();
    editor.instanceLinkRowClicked (1);
    editor.instanceLinkRowClicked (2);
    editor.tooltipBubble.setBounds (editor.getTooltipBubbleBounds ("Input gain.\nTrims the incoming signal before detection, "
                                                                   "meters, scope, and dry/wet mix.", editor.inputKnob.getBounds()));
    editor.tooltipBubble.setText ("Input gain.\nTrims the incoming signal before detection, meters, scope, and dry/wet mix.");
    editor.tooltipBubble.setVisible (true);
    editor.aboutVisible = true;
    editor.aboutAlpha = 0.5f;

    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), false);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (700, 400));
    }
}
} // namespace

BENCHMARK (BM_EditorFullPaintAtTwiceTheSize)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorFullPaintWithOverlaysAtTwiceTheSize)->Unit (benchmark::kMillisecond);
