/*
 * Answers JUCE's device queries from two name-to-Spec maps, one for inputs and one for outputs,
 * filled at construction. createDevice looks both names up and builds a Device that copies what it
 * needs from the Specs. open checks the request against the refusals before it records channels,
 * rate and buffer size; start stores the callback and announces the start, and stop, which close
 * also runs, announces the end. Nothing here delivers audio blocks, so a callback hears only these
 * start and stop calls, made on the caller's own thread.
 */
#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <map>

// A device type whose devices open and close without hardware or threads, for
// driving a real AudioDeviceManager: each input or output device has its
// channels, rates and buffer sizes, and can be made to refuse to open, or to
// refuse some of the rates it offers.
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    struct Spec
    {
        int channels = 2;
        // Any text here makes open fail and is returned as its error. With two sides the output's
        // text wins, and the input's counts only when the output has none.
        juce::String openError;
        // Names the channels, and so counts them in place of `channels`;
        // without names they are "in 1", "in 2", ... or "out 1", ...
        juce::StringArray channelNames {};
        // A device of both an input and an output runs on the output's clock:
        // its rates and buffer sizes are the output's.
        juce::Array<double> sampleRates { 44100.0, 48000.0, 96000.0 };
        // These stay in the list the device offers; the refusal shows only when open is called
        // with one of them.
        juce::Array<double> refusedRates {};
        juce::Array<int> bufferSizes { 64, 128, 256, 512, 1024 };
        // The device the manager picks when no setup names one (else the first).
        bool isDefault = false;
    };

    // The maps keep their entries sorted by name, so device indexes follow that order and not the
    // order of insertion: "Mic" and "Line" get 1 and 0.
    FakeAudioDeviceType (std::map<juce::String, Spec> inputs, std::map<juce::String, Spec> outputs)
        : AudioIODeviceType ("Fake"), inputDevices (std::move (inputs)), outputDevices (std::move (outputs))
    {
    }

    void scanForDevices() override {}

    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        juce::StringArray names;
        // Both arms are members of one type, so the conditional yields a reference and the map is
        // not copied.
        for (const auto& entry : wantInputNames ? inputDevices : outputDevices)
            names.add (entry.first);
        return names;
    }

    // Counts in the same map order as getDeviceNames, so the index fits that list. If "A" is
    // unmarked and "B" is the default, the result is 1; with several marked, the first wins.
    int getDefaultDeviceIndex (bool forInput) const override
    {
        int index = 0;
        for (const auto& entry : forInput ? inputDevices : outputDevices)
        {
            if (entry.second.isDefault)
                return index;
            ++index;
        }
        return 0;
    }

    // A null device or one of another class fails the cast and gives -1, as does a side whose name
    // is not in the map.
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override
    {
        auto* fake = dynamic_cast<Device*> (device);
        return fake == nullptr ? -1 : getDeviceNames (asInput).indexOf (asInput ? fake->inputName : fake->outputName);
    }

    bool hasSeparateInputsAndOutputs() const override { return true; }

    // The output name comes first, as in JUCE's interface, and the caller owns the device
    // returned. A name that is not in its map leaves that side without channels.
    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto input = inputDevices.find (inputName);
        const auto output = outputDevices.find (outputName);
        const auto* inputSpec = input != inputDevices.end() ? &input->second : nullptr;
        const auto* outputSpec = output != outputDevices.end() ? &output->second : nullptr;
        // One Spec must exist, because the constructor reads inputSpec without a check when
        // outputSpec is null.
        if (inputSpec == nullptr && outputSpec == nullptr)
            return nullptr;

        return new Device (outputName, inputName, inputSpec, outputSpec);
    }

private:
    class Device : public juce::AudioIODevice
    {
    public:
        // The base class is initialised before the members, so it reads both names before they are
        // moved from.
        Device (juce::String output, juce::String input, const Spec* inputSpec, const Spec* outputSpec)
            : AudioIODevice (output.isNotEmpty() ? output : input, "Fake"), outputName (std::move (output)),
              inputName (std::move (input)), clock (outputSpec != nullptr ? *outputSpec : *inputSpec),
              inputChannelNames (channelNames ("in", inputSpec)), outputChannelNames (channelNames ("out", outputSpec)),
              openError (outputSpec != nullptr && outputSpec->openError.isNotEmpty() ? outputSpec->openError
                         : inputSpec != nullptr                                    ? inputSpec->openError
                                                                                   : juce::String())
        {
            // Before its first open a device reports the first rate it accepts.
            for (auto rate : clock.sampleRates)
                if (! clock.refusedRates.contains (rate))
                {
                    // With 44100 refused out of the default list this becomes 48000. If every rate
                    // is refused, the member's initial 44100 stays.
                    sampleRate = rate;
                    break;
                }
        }

        // A callback that is still attached hears audioDeviceStopped even when the device is
        // deleted without a close.
        ~Device() override { close(); }

        juce::StringArray getOutputChannelNames() override { return outputChannelNames; }
        juce::StringArray getInputChannelNames() override { return inputChannelNames; }
        juce::Array<double> getAvailableSampleRates() override { return clock.sampleRates; }
        juce::Array<int> getAvailableBufferSizes() override { return clock.bufferSizes; }
        int getDefaultBufferSize() override { return 256; }

        // An empty string means success. Both refusals return before any member changes, so a
        // failed open leaves the earlier state as it was.
        juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double rate, int buffer) override
        {
            if (openError.isNotEmpty())
                return openError;
            if (clock.refusedRates.contains (rate))
                return juce::String (juce::roundToInt (rate)) + " Hz refused";
            activeInputs = ins;
            // Clears the bits beyond the channels that exist. With 2 channels and bits 0 to 3 set,
            // the count is 3 + 1 - 2 = 2, so bits 2 and 3 go. For an empty set the highest bit is
            // -1, and jmax turns the negative count into 0.
            activeInputs.setRange (inputChannelNames.size(),
                                   juce::jmax (0, activeInputs.getHighestBit() + 1 - inputChannelNames.size()), false);
            activeOutputs = outs;
            activeOutputs.setRange (outputChannelNames.size(),
                                    juce::jmax (0, activeOutputs.getHighestBit() + 1 - outputChannelNames.size()), false);
            sampleRate = rate;
            // Taken as given, without a look at the sizes the Spec lists.
            bufferSize = buffer;
            opened = true;
            return {};
        }

        void close() override
        {
            // Comes first, so the callback is told of the stop while isOpen still answers true.
            stop();
            opened = false;
        }

        bool isOpen() override { return opened; }

        void start (juce::AudioIODeviceCallback* newCallback) override
        {
            // Stored before the announcement, so isPlaying is already true inside
            // audioDeviceAboutToStart.
            callback = newCallback;
            if (callback != nullptr)
                callback->audioDeviceAboutToStart (this);
        }

        void stop() override
        {
            // The exchange empties the pointer before the call, so a stop followed by close or the
            // destructor tells the callback once.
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
        static juce::StringArray channelNames (const juce::String& prefix, const Spec* spec)
        {
            if (spec == nullptr)
                return {};
            // Given names win over the channel count; otherwise the loop numbers from 1, and a
            // count of 0 gives no names.
            if (! spec->channelNames.isEmpty())
                return spec->channelNames;

            juce::StringArray names;
            for (int i = 0; i < spec->channels; ++i)
                names.add (prefix + " " + juce::String (i + 1));
            return names;
        }

        // The output's Spec, or the input's when there is no output. An input's own refused rates
        // therefore have no effect on a device with both sides.
        const Spec clock;
        const juce::StringArray inputChannelNames, outputChannelNames;
        const juce::String openError;
        juce::BigInteger activeInputs, activeOutputs;
        double sampleRate = 44100.0;
        int bufferSize = 256;
        bool opened = false;
        // Not owned; being non-null is what counts as playing.
        juce::AudioIODeviceCallback* callback = nullptr;
    };

    std::map<juce::String, Spec> inputDevices, outputDevices;
};
