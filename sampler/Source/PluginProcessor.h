/*
 * Declares an audio processor with one stereo input and one stereo output that passes audio
 * through unchanged and keeps no state. It reports no editor, MIDI or tail.
 */
#pragma once
#include <juce_audio_processors/juce_audio_processors.h>

// Placeholder until the processor lands.
class TovaruautosamplerAudioProcessor : public juce::AudioProcessor
{
public:
    TovaruautosamplerAudioProcessor()
        : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}
    const juce::String getName() const override { return "Zolvadeck"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // JUCE hands input and output over in the same buffer, so leaving it alone passes the input on
    // to the output.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // Null agrees with hasEditor() returning false; the two must change together.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // JUCE asks for at least one program, even from a processor without presets.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
