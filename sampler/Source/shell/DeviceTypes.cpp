/*
 * Names the device types offered on each platform and removes the others from a device manager.
 */
#include "DeviceTypes.h"

namespace zolvadeck::devicetypes
{
juce::StringArray offeredTypeNames()
{
   #if JUCE_WINDOWS
    return { "Windows Audio", "Windows Audio (Exclusive Mode)", "DirectSound" };
   #else
    return { "ALSA", "JACK" };
   #endif
}

void keepOfferedTypes (juce::AudioDeviceManager& deviceManager)
{
    const auto offered = offeredTypeNames();
    // Collected first, because removing a type while looping over the manager's own list would
    // change that list underfoot.
    juce::Array<juce::AudioIODeviceType*> dropped;
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        if (! offered.contains (type->getTypeName()))
            dropped.add (type);

    for (auto* type : dropped)
        deviceManager.removeAudioDeviceType (type);
}
} // namespace zolvadeck::devicetypes
