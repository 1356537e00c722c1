#pragma once

#include "DeviceChannelGuard.h"

// A platform audio device behind a DeviceChannelGuard: it reports what the
// device reports (its block size kept within the guard's limit) and plays its
// callback through the guard.
class GuardedAudioDevice final : public juce::AudioIODevice
{
public:
    explicit GuardedAudioDevice (std::unique_ptr<juce::AudioIODevice> deviceToGuard);
    ~GuardedAudioDevice() override;

    juce::AudioIODevice& getGuardedDevice() noexcept { return *device; }

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override;
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override;
    juce::String getLastError() override;

    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;
    bool hasControlPanel() const override;
    bool showControlPanel() override;
    bool setAudioPreprocessingEnabled (bool shouldBeEnabled) override;
    int getXRunCount() const noexcept override;

private:
    // Declared before the device, so the device stops and goes first.
    DeviceChannelGuard guard { *this };
    const std::unique_ptr<juce::AudioIODevice> device;
};
