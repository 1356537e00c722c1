#pragma once
#include "PluginProcessor.h"
#include <gtest/gtest.h>
#include <functional>

// Drives the processor as the device callback does: blocks of device input
// channels in, the output (the preview only) out.
class SamplerRig
{
public:
    using Processor = TovaruautosamplerAudioProcessor;
    // Value of device input `channel` at absolute sample `index`.
    using Signal = std::function<float (int channel, juce::int64 index)>;

    explicit SamplerRig (double rate = 44100.0, int deviceInputs = 2, int outputs = 2, int blockSize = 256)
        : sampleRate (rate), inputs (deviceInputs), block (blockSize)
    {
        Processor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::discreteChannels (deviceInputs));
        layout.outputBuses.add (outputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor.setBusesLayout (layout));

        juce::BigInteger active;
        active.setRange (0, deviceInputs, true);
        processor.setInputChannelMap (active);
        processor.prepareToPlay (rate, blockSize);
    }

    static float silence (int, juce::int64) { return 0.0f; }

    // Runs `numSamples` samples of the signal; the output is appended to `output` when given.
    void run (juce::int64 numSamples, const Signal& signal, std::vector<float>* leftOutput = nullptr,
              std::vector<float>* rightOutput = nullptr)
    {
        const auto channels = std::max (inputs, processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        for (juce::int64 done = 0; done < numSamples;)
        {
            const auto count = (int) std::min<juce::int64> (block, numSamples - done);
            buffer.setSize (channels, count, false, false, true);
            buffer.clear();
            for (int channel = 0; channel < inputs; ++channel)
                for (int i = 0; i < count; ++i)
                    buffer.setSample (channel, i, signal (channel, position + i));

            processor.processBlock (buffer, midi);

            if (leftOutput != nullptr)
                leftOutput->insert (leftOutput->end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + count);
            if (rightOutput != nullptr && buffer.getNumChannels() > 1)
                rightOutput->insert (rightOutput->end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + count);
            position += count;
            done += count;
        }
    }

    void runSilence (juce::int64 numSamples) { run (numSamples, silence); }

    juce::int64 samples (double seconds) const { return (juce::int64) std::llround (seconds * sampleRate); }

    // LEARN on digital silence: every active slot gets -80 dB and counts as learned.
    void learnSilence (int slot = 0)
    {
        processor.learnRequestSlot = slot;
        runSilence (processor.learnDuration + block);
    }

    // Arms as the LISTEN button does.
    void arm()
    {
        processor.capturing = false;
        processor.hitReArmed = false;
        processor.armed = true;
    }

    // One burst per amplitude on every device channel (times the channel's
    // scale), each followed by enough silence for its take to end.
    void recordHits (const std::vector<float>& amplitudes, const std::vector<float>& channelScale = { 1.0f },
                     int burstSamples = 1000, juce::int64 gapSamples = 30000)
    {
        for (auto amplitude : amplitudes)
        {
            runSilence (1000);   // lets the lead fall below the re-arm level
            const auto start = position;
            run (burstSamples + gapSamples, [&] (int channel, juce::int64 index)
            {
                const auto scale = channel < (int) channelScale.size() ? channelScale[(size_t) channel] : channelScale.back();
                return index - start < burstSamples ? amplitude * scale : 0.0f;
            });
        }
    }

    int takeCount()
    {
        const std::lock_guard<std::mutex> lock (processor.takesMutex);
        return (int) processor.takes.size();
    }

    Processor::Take take (int index)
    {
        const std::lock_guard<std::mutex> lock (processor.takesMutex);
        return processor.takes.at ((size_t) index);
    }

    int cellTake (int column, int row)
    {
        const std::lock_guard<std::mutex> lock (processor.takesMutex);
        return processor.cellTakeIndex[row][column];
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Processor processor;
    double sampleRate;
    int inputs;
    int block;
    juce::int64 position = 0;
};
