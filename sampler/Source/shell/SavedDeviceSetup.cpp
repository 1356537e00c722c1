/*
 * Protects the saved device setup from being overwritten when the saved device is not the one in
 * use. The central test, savingWouldLoseSavedDevice, compares the settings with the manager's
 * state; saveUnlessItLosesSavedDevice and SavedSetupKeeper both act on it. The other functions
 * reopen a saved setup or describe one.
 */
#include "SavedDeviceSetup.h"
#include "StandaloneHolder.h"

namespace zolvadeck::saveddevice
{
namespace
{
constexpr auto setupKey = "audioSetup";

juce::String outputName (const juce::XmlElement& setup)  { return setup.getStringAttribute ("audioOutputDeviceName"); }
juce::String inputName (const juce::XmlElement& setup)   { return setup.getStringAttribute ("audioInputDeviceName"); }
juce::String typeName (const juce::XmlElement& setup)    { return setup.getStringAttribute ("deviceType"); }
} // namespace

bool isDeviceOpen (juce::AudioDeviceManager& deviceManager)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen();
}

std::unique_ptr<juce::XmlElement> savedSetupNamingADevice (juce::PropertySet& settings)
{
    auto setup = settings.getXmlValue (setupKey);
    // One name is enough, so an output-only or input-only setup counts; a setup with neither name
    // is treated as no setup.
    if (setup == nullptr || (outputName (*setup).isEmpty() && inputName (*setup).isEmpty()))
        return nullptr;
    return setup;
}

bool savingWouldLoseSavedDevice (juce::AudioDeviceManager& deviceManager, juce::PropertySet& settings)
{
    const auto saved = savedSetupNamingADevice (settings);
    if (saved == nullptr)
        return false;
    // With nothing open, a save would have no device to record in place of the saved one.
    if (! isDeviceOpen (deviceManager))
        return true;

    const auto current = deviceManager.getAudioDeviceSetup();
    // Only type and device names count: a changed sample rate, buffer size or channel choice may
    // be saved.
    return deviceManager.getCurrentAudioDeviceType() != typeName (*saved)
           || current.outputDeviceName != outputName (*saved) || current.inputDeviceName != inputName (*saved);
}

void saveUnlessItLosesSavedDevice (juce::StandalonePluginHolder& holder)
{
    if (holder.settings == nullptr || ! savingWouldLoseSavedDevice (holder.deviceManager, *holder.settings))
        holder.saveAudioDeviceState();
}

bool reopenSavedSetup (juce::AudioDeviceManager& deviceManager, const juce::XmlElement& savedSetup)
{
    // Rescanned so that a device connected since the last scan can be found by name.
    for (auto* type : deviceManager.getAvailableDeviceTypes())
        if (type->getTypeName() == typeName (savedSetup))
            type->scanForDevices();

    deviceManager.closeAudioDevice();
    // Asks for up to 16 inputs and 2 outputs. The false stops the manager from falling back to a
    // default device, so a missing saved device fails here.
    const auto error = deviceManager.initialise (16, 2, &savedSetup, false);
    return error.isEmpty() && isDeviceOpen (deviceManager);
}

std::unique_ptr<juce::XmlElement> describeOpenDevice (juce::AudioDeviceManager& deviceManager)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr || ! device->isOpen())
        return nullptr;

    const auto setup = deviceManager.getAudioDeviceSetup();
    auto element = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    element->setAttribute ("deviceType", deviceManager.getCurrentAudioDeviceType());
    element->setAttribute ("audioOutputDeviceName", setup.outputDeviceName);
    element->setAttribute ("audioInputDeviceName", setup.inputDeviceName);
    element->setAttribute ("audioDeviceRate", device->getCurrentSampleRate());
    element->setAttribute ("audioDeviceBufferSize", device->getCurrentBufferSizeSamples());
    // Channels are written only when chosen explicitly, as a base 2 mask: channels 0 and 1 give
    // "11", channel 1 alone gives "10".
    if (! setup.useDefaultInputChannels)
        element->setAttribute ("audioDeviceInChans", setup.inputChannels.toString (2));
    if (! setup.useDefaultOutputChannels)
        element->setAttribute ("audioDeviceOutChans", setup.outputChannels.toString (2));
    return element;
}

juce::String describe (const juce::XmlElement& savedSetup)
{
    // The output name wins when both are set; the trim removes the stray space if type or name is
    // empty.
    const auto name = outputName (savedSetup).isNotEmpty() ? outputName (savedSetup) : inputName (savedSetup);
    return (typeName (savedSetup) + " " + name).trim();
}

// The text and the decision are taken now, so whatever is written to the setting during this
// object's life is undone at its end when keep is true.
SavedSetupKeeper::SavedSetupKeeper (juce::PropertySet& settingsFile, juce::AudioDeviceManager& deviceManager)
    : settings (settingsFile),
      savedText (settingsFile.getValue (setupKey)),
      keep (savingWouldLoseSavedDevice (deviceManager, settingsFile))
{
}

SavedSetupKeeper::~SavedSetupKeeper()
{
    if (keep)
        settings.setValue (setupKey, savedText);
}
} // namespace zolvadeck::saveddevice
