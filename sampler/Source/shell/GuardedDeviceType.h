#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// A platform device type whose devices come behind a DeviceChannelGuard (see
// GuardedAudioDevice.h); it lists what the platform type lists, under its name.
class GuardedDeviceType final : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    explicit GuardedDeviceType (std::unique_ptr<juce::AudioIODeviceType> typeToGuard);
    ~GuardedDeviceType() override;

    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override;
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    void audioDeviceListChanged() override;

    const std::unique_ptr<juce::AudioIODeviceType> type;
};

namespace zolvadeck::deviceguard
{
// Replaces every device type of the manager by the guarded form of a fresh
// platform type of the same name, scanned. Closes the open device first: call
// it before the program's device opens.
void guardDeviceTypes (juce::AudioDeviceManager&);
} // namespace zolvadeck::deviceguard
