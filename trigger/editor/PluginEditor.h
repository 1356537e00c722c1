#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>
#include "PluginProcessor.h"

/** Kestorpad's editor. This version does what the engine relies on: it counts
    itself open, takes the meters and drains the detection display ring on a
    16 ms timer, and sizes itself for the UI scale preset. */
class NewProjectAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       private juce::Timer
{
public:
    static constexpr int baseWidth = 700;
    static constexpr int baseHeight = 400;
    static constexpr int timerIntervalMs = 16;

    explicit NewProjectAudioProcessorEditor (NewProjectAudioProcessor&);
    ~NewProjectAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    /** 1, 1.5 or 2 for the presets 0, 1 and 2; any other preset counts as 0. */
    static float scaleForPreset (int preset) noexcept;

    /** One timer tick: takes the meters and drains the display ring. */
    void refreshFromProcessor();

    float getLastInputPeak() const noexcept { return lastInputPeak; }
    float getLastOutputPeak() const noexcept { return lastOutputPeak; }
    int getFramesReceived() const noexcept { return framesReceived; }

private:
    void timerCallback() override;

    NewProjectAudioProcessor& processor;
    std::vector<DisplayFrame> drainedFrames;   // one tick's worth, allocated once
    float lastInputPeak = 0.0f;
    float lastOutputPeak = 0.0f;
    int framesReceived = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProjectAudioProcessorEditor)
};
