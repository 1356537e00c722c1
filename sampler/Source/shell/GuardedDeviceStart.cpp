#include "GuardedDeviceStart.h"
#include "DeviceTypes.h"
#include "GuardedDeviceType.h"
#include "StandaloneHolder.h"

namespace zolvadeck::devicestart
{
namespace
{
constexpr auto setupKey = "audioSetup";
} // namespace

NoDeviceWhileBuilding::NoDeviceWhileBuilding (juce::PropertySet& settingsToUse)
    : settings (settingsToUse), hadSetup (settingsToUse.containsKey (setupKey)),
      savedText (settingsToUse.getValue (setupKey))
{
    // A setup naming neither an input nor an output: the manager opens nothing and reports no error.
    const juce::XmlElement noDevice ("DEVICESETUP");
    settings.setValue (setupKey, &noDevice);
}

NoDeviceWhileBuilding::~NoDeviceWhileBuilding()
{
    if (hadSetup)
        settings.setValue (setupKey, savedText);
    else
        settings.removeValue (setupKey);
}

void openThroughGuardedTypes (juce::StandalonePluginHolder& holder,
                              const juce::AudioDeviceManager::AudioDeviceSetup* preferredSetup)
{
    deviceguard::guardDeviceTypes (holder.deviceManager);
    devicetypes::keepOfferedTypes (holder.deviceManager);
    // The manager keeps the no-device setup it was built with as the user's own choice, and the
    // holder would save it: a crash before the next save would leave a settings file that opens
    // nothing. Forget it (no channels asked for, so nothing opens) before the real start.
    holder.deviceManager.initialiseWithDefaultDevices (0, 0);
    holder.reloadAudioDeviceState (holder.getNumInputChannels() > 0, juce::String(), preferredSetup);
}
} // namespace zolvadeck::devicestart
