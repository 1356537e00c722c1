#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <mutex>
#include <vector>

// Stands between an audio device and the callback that plays it, so that the
// callback always gets exactly the channels and at most the block size the
// device reported when it started, whatever the device really hands over.
// Devices do not always agree with themselves: one that must run more inputs
// than were asked for reports them all as active but fills and passes only the
// asked-for ones, and JUCE's standalone holder trusts the report, reading past
// the end of the passed channel list. Here missing or null inputs read silence,
// missing or null outputs write to scratch, and longer blocks are cut up. The
// buffers are made when the device starts: the audio callback allocates nothing.
class DeviceChannelGuard final : public juce::AudioIODeviceCallback
{
public:
    // The longest block handed on; a device reporting more (or none) gets this.
    static constexpr int maxBlockSize = 16384;

    // presentedDevice: the device the target is told about when it starts.
    explicit DeviceChannelGuard (juce::AudioIODevice& presentedDevice);

    // The callback that plays the device. Set only while the device is stopped.
    void setTarget (juce::AudioIODeviceCallback* target);

    // The inputs the device was last opened with: when it passes fewer inputs
    // than it reports, these are the ones it passes (in channel order).
    void setRequestedInputs (const juce::BigInteger& inputs);

    // While started, the channel sets the target was told of; false when stopped.
    bool getStartedChannels (juce::BigInteger& inputs, juce::BigInteger& outputs) const;

    static int limitBlockSize (int reportedBlockSize) noexcept;

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceStopped() override;
    void audioDeviceError (const juce::String& message) override;

private:
    void prepare (const juce::BigInteger& inputs, const juce::BigInteger& outputs, int blockSize);
    const float* inputFor (int channel, const float* const* inputs, int numInputs, int offset) const noexcept;
    float* outputFor (int channel, float* const* outputs, int numOutputs, int offset) noexcept;

    juce::AudioIODevice& presented;
    std::atomic<juce::AudioIODeviceCallback*> target { nullptr };
    std::atomic<bool> started { false };

    mutable std::mutex channelSetLock; // never taken by the audio callback
    juce::BigInteger requestedInputs, startedInputs, startedOutputs;

    int blockSize = 0;
    // For each reported input, its place among the requested inputs the device
    // passes when it passes only those (-1: not requested, reads silence).
    std::vector<int> requestedInputPlace;
    int numRequestedReported = 0;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<float> silence;
    juce::AudioBuffer<float> scratchOutputs;
};
