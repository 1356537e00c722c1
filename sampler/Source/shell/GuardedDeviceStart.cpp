#include "GuardedDeviceStart.h"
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
    holder.reloadAudioDeviceState (holder.getNumInputChannels() > 0, juce::String(), preferredSetup);
}
} // namespace zolvadeck::devicestart
