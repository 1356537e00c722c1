#include "PluginEditor.h"

NewProjectAudioProcessorEditor::NewProjectAudioProcessorEditor (NewProjectAudioProcessor& p)
    : AudioProcessorEditor (&p),
      processor (p),
      drainedFrames ((size_t) DetectionDisplayRing::maxFramesPerDrain)
{
    processor.editorOpened();

    const auto scale = scaleForPreset (processor.uiScalePreset.load());
    setSize (juce::roundToInt (baseWidth * scale), juce::roundToInt (baseHeight * scale));
    startTimer (timerIntervalMs);
}

NewProjectAudioProcessorEditor::~NewProjectAudioProcessorEditor()
{
    stopTimer();
    processor.editorClosed();
}

float NewProjectAudioProcessorEditor::scaleForPreset (int preset) noexcept
{
    switch (preset)
    {
        case 1:  return 1.5f;
        case 2:  return 2.0f;
        default: return 1.0f;
    }
}

void NewProjectAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16171a));
    g.setColour (juce::Colour (0xffd8d8d8));
    g.setFont (juce::Font ((float) getHeight() * 0.06f, juce::Font::bold));
    g.drawText ("KESTORPAD", getLocalBounds(), juce::Justification::centred);
}

void NewProjectAudioProcessorEditor::timerCallback()
{
    refreshFromProcessor();
}

void NewProjectAudioProcessorEditor::refreshFromProcessor()
{
    lastInputPeak = processor.inputPeak.exchange (0.0f);
    lastOutputPeak = processor.outputPeak.exchange (0.0f);
    framesReceived += processor.displayRing.drain (drainedFrames.data(), (int) drainedFrames.size());
}
