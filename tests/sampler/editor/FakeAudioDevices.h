#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <map>

// A device type whose devices open and close without hardware or threads, for
// driving a real AudioDeviceManager: each input or output device has a
// channel count and can be made to refuse to open.
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    struct Spec
    {
        int channels = 2;
        juce::String openError;
    };

    FakeAudioDeviceType (std::map<juce::String, Spec> inputs, std::map<juce::String, Spec> outputs)
        : AudioIODeviceType ("Fake"), inputDevices (std::move (inputs)), outputDevices (std::move (outputs))
    {
    }

    void scanForDevices() override {}

    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;
        for (const auto& entry : wantInputNames ? inputDevices : outputDevices)
            names.add (entry.first);
        return names;
    }

    int getDefaultDeviceIndex (bool) const override { return 0; }

    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        auto* fake = dynamic_cast<Device*> (device);
        return fake == nullptr ? -1 : getDeviceNames (asInput).indexOf (asInput ? fake->inputName : fake->outputName);
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto input = inputDevices.find (inputName);
        const auto output = outputDevices.find (outputName);
        if (input == inputDevices.end() && output == outputDevices.end())
            return nullptr;

        return new Device (outputName, inputName, input != inputDevices.end() ? input->second.channels : 0,
                           output != outputDevices.end() ? output->second.channels : 0,
                           output != outputDevices.end() && output->second.openError.isNotEmpty()
                               ? output->second.openError
                               : input != inputDevices.end() ? input->second.openError : juce::String());
    }

private:
    class Device : public juce::AudioIODevice
    {
    public:
        Device (juce::String output, juce::String input, int numIns, int numOuts, juce::String error)
            : AudioIODevice (output.isNotEmpty() ? output : input, "Fake"), outputName (std::move (output)),
              inputName (std::move (input)), numInputs (numIns), numOutputs (numOuts), openError (std::move (error))
        {
        }

        ~Device() override { close(); }

        juce::StringArray getOutputChannelNames() override { return channelNames ("out", numOutputs); }
        juce::StringArray getInputChannelNames() override { return channelNames ("in", numInputs); }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0, 96000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 64, 128, 256, 512, 1024 }; }
        int getDefaultBufferSize() override { return 256; }

        juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int buffer) override
        {
            if (openError.isNotEmpty())
                return openError;
            activeInputs = ins;
            activeInputs.setRange (numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - numInputs), false);
            activeOutputs = outs;
            activeOutputs.setRange (numOutputs, juce::jmax (0, activeOutputs.getHighestBit() + 1 - numOutputs), false);
            sampleRate = rate;
            bufferSize = buffer;
            opened = true;
            return {};
        }

        void close() override
        {
            stop();
            opened = false;
        }

        bool isOpen() override { return opened; }

        void start (juce::AudioIODeviceCallback* newCallback) override
        {
            callback = newCallback;
            if (callback != nullptr)
                callback->audioDeviceAboutToStart (this);
        }

        void stop() override
        {
            if (auto* c = std::exchange (callback, nullptr))
                c->audioDeviceStopped();
        }

        bool isPlaying() override { return callback != nullptr; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return bufferSize; }
        double getCurrentSampleRate() override { return sampleRate; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
        juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

        const juce::String outputName, inputName;

    private:
        static juce::StringArray channelNames (const juce::String& prefix, int count)
        {
            juce::StringArray names;
            for (int i = 0; i < count; ++i)
                names.add (prefix + " " + juce::String (i + 1));
            return names;
        }

        int numInputs, numOutputs;
        juce::String openError;
        juce::BigInteger activeInputs, activeOutputs;
        double sampleRate = 44100.0;
        int bufferSize = 256;
        bool opened = false;
        juce::AudioIODeviceCallback* callback = nullptr;
    };

    std::map<juce::String, Spec> inputDevices, outputDevices;
};
