/*
 * Wraps platform device types so that each device they create comes back inside a
 * GuardedAudioDevice. guardDeviceTypes swaps a manager's types for wrapped ones; after that the
 * manager's calls reach the platform type through the wrapper, and its list changes travel back
 * through audioDeviceListChanged.
 */
#include "GuardedDeviceType.h"
#include "GuardedAudioDevice.h"

GuardedDeviceType::GuardedDeviceType (std::unique_ptr<juce::AudioIODeviceType> typeToGuard)
    : AudioIODeviceType (typeToGuard->getTypeName()), type (std::move (typeToGuard))
{
    type->addListener (this);
}

GuardedDeviceType::~GuardedDeviceType()
{
    type->removeListener (this);
}

void GuardedDeviceType::scanForDevices() { type->scanForDevices(); }

juce::StringArray GuardedDeviceType::getDeviceNames (bool wantInputNames) const
{
    return type->getDeviceNames (wantInputNames);
}

int GuardedDeviceType::getDefaultDeviceIndex (bool forInput) const { return type->getDefaultDeviceIndex (forInput); }

int GuardedDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    // The platform type recognises only its own devices.
    if (auto* guarded = dynamic_cast<GuardedAudioDevice*> (device))
        device = &guarded->getGuardedDevice();
    return type->getIndexOfDevice (device, asInput);
}

bool GuardedDeviceType::hasSeparateInputsAndOutputs() const { return type->hasSeparateInputsAndOutputs(); }

juce::AudioIODevice* GuardedDeviceType::createDevice (const juce::String& outputDeviceName,
                                                      const juce::String& inputDeviceName)
{
    // Held by a unique_ptr until the wrapper takes it over; the caller owns the returned object,
    // or gets null when the platform type made no device.
    std::unique_ptr<juce::AudioIODevice> device (type->createDevice (outputDeviceName, inputDeviceName));
    return device != nullptr ? new GuardedAudioDevice (std::move (device)) : nullptr;
}

void GuardedDeviceType::audioDeviceListChanged() { callDeviceChangeListeners(); }

namespace zolvadeck::deviceguard
{
void guardDeviceTypes (juce::AudioDeviceManager& deviceManager)
{
    // The open device belongs to one of the types about to be removed, so it must go before them.
    deviceManager.closeAudioDevice();

    while (! deviceManager.getAvailableDeviceTypes().isEmpty())
        deviceManager.removeAudioDeviceType (deviceManager.getAvailableDeviceTypes().getFirst());

    juce::OwnedArray<juce::AudioIODeviceType> platformTypes;
    // A temporary manager is used only to create the platform's standard types; the array owns
    // them, so they outlive it.
    juce::AudioDeviceManager().createAudioDeviceTypes (platformTypes);

    for (auto* platformType : platformTypes)
    {
        auto guarded = std::make_unique<GuardedDeviceType> (std::unique_ptr<juce::AudioIODeviceType> (platformType));
        // JUCE types must be scanned before they are asked for device names.
        guarded->scanForDevices();
        deviceManager.addAudioDeviceType (std::move (guarded));
    }
    // Each wrapper now owns its platform type, so the array lets go without deleting; a plain
    // clear would delete them twice.
    platformTypes.clear (false);
}
} // namespace zolvadeck::deviceguard
