#pragma once
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <vector>
#include "PluginProcessor.h"
#include "SampleFileFixtures.h"

// Helpers for tests that drive NewProjectAudioProcessor directly.
namespace ProcessorTest
{
/** Points HOME at a scratch folder, so the UI settings file is never the user's. */
inline void useScratchHome()
{
    static const bool done = []
    {
        const auto home = intaketest::scratchRoot().getChildFile ("processor-home");
        home.createDirectory();
        testplatform::setUserHome (home.getFullPathName().toStdString());
        return true;
    }();
    juce::ignoreUnused (done);
}

/** Counts the host's notices of a non-parameter state change: what marks a project modified. */
struct StateChangeCounter : juce::AudioProcessorListener
{
    int stateChanges = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        stateChanges += details.nonParameterStateChanged ? 1 : 0;
    }
};

/** A play head whose transport the test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    bool playing = false;
    bool hasPosition = true;
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);

        if (hasPosition)
            info.setTimeInSamples (position);

        return info;
    }
};

/** Sets a parameter to a value in its own units, as the host would. */
inline void setParameter (NewProjectAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

inline float rawValue (NewProjectAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

/** Main input and output both mono or both stereo; the sidechain as given (disabled by default). */
inline bool setLayout (NewProjectAudioProcessor& processor, int channels,
                       juce::AudioChannelSet sidechain = juce::AudioChannelSet::disabled())
{
    juce::AudioProcessor::BusesLayout layout;
    const auto main = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (main);
    layout.inputBuses.add (sidechain);
    layout.outputBuses.add (main);
    return processor.setBusesLayout (layout);
}

/** Deterministic test signal, one vector per channel. */
inline std::vector<std::vector<float>> makeSignal (int channels, int length, juce::int64 seed = 7)
{
    juce::Random random (seed);
    std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) length));

    for (auto& channel : signal)
        for (auto& sample : channel)
            sample = random.nextFloat() * 1.6f - 0.8f;

    return signal;
}

/** Feeds signal through processBlock in blocks of blockSize and returns the output channels. */
inline std::vector<std::vector<float>> render (NewProjectAudioProcessor& processor,
                                               const std::vector<std::vector<float>>& signal, int blockSize)
{
    const auto channels = (int) signal.size();
    const auto length = (int) signal[0].size();
    std::vector<std::vector<float>> result ((size_t) channels, std::vector<float> ((size_t) length));
    juce::AudioBuffer<float> buffer (std::max (channels, processor.getTotalNumInputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = std::min (blockSize, length - start);
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        buffer.clear();

        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, 0, signal[(size_t) c].data() + start, n);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, result[(size_t) c].data() + start);
    }

    return result;
}

/** A processor with a GUI-capable JUCE environment and a scratch HOME. */
/** Fills every channel of the block with a looping mono track from position;
    returns where the next block starts. */
inline size_t copyLoopedTrack (juce::AudioBuffer<float>& buffer, const std::vector<float>& track, size_t position)
{
    const auto frames = buffer.getNumSamples();
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (c, i, track[(position + (size_t) i) % track.size()]);

    return (position + (size_t) frames) % track.size();
}

struct ScratchHome
{
    ScratchHome() { useScratchHome(); }
};

struct ProcessorFixture : ::testing::Test
{
    ScratchHome scratchHome;   // first, so HOME is set before the processor reads its settings
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
};
} // namespace ProcessorTest
