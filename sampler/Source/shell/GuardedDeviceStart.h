#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

namespace juce { class StandalonePluginHolder; }

// JUCE's standalone holder opens its device while it is being built, through
// the platform's own device types, whose devices can hand its callback fewer
// channels than they report. The program opens its device only once the
// guarded types (GuardedDeviceType.h) are in place.
namespace zolvadeck::devicestart
{
// While it lives, the settings' saved device setup names no device, so a
// holder built meanwhile opens none. The saved setup comes back at the end,
// before anything can write the settings to disk.
class NoDeviceWhileBuilding
{
public:
    explicit NoDeviceWhileBuilding (juce::PropertySet&);
    ~NoDeviceWhileBuilding();

private:
    juce::PropertySet& settings;
    const bool hadSetup;
    const juce::String savedText;
};

// Puts the guarded device types into the holder's device manager and opens
// the device as the holder's own start does: the saved setup, else the
// preferred one.
void openThroughGuardedTypes (juce::StandalonePluginHolder&,
                              const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup);
} // namespace zolvadeck::devicestart
