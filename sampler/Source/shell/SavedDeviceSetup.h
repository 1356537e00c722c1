#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

namespace juce { class StandalonePluginHolder; }

// The device setup kept in the settings file ("audioSetup") against a device
// that is missing now: a start, a lost server or an automatic save must never
// replace the user's device with "none". Only a device the user picks in
// SETTINGS (or a preset's device that opens) replaces it.
namespace zolvadeck::saveddevice
{
// The running device is open (a JACK device whose server went away is closed).
bool isDeviceOpen (juce::AudioDeviceManager&);

// The saved setup, or none when the settings hold no setup naming a device.
std::unique_ptr<juce::XmlElement> savedSetupNamingADevice (juce::PropertySet&);

// True while saving the device state now would replace a saved device with
// another or with none: no device is open, or the open one is not the saved one.
bool savingWouldLoseSavedDevice (juce::AudioDeviceManager&, juce::PropertySet&);

// The holder's save, left out while it would lose the saved device.
void saveUnlessItLosesSavedDevice (juce::StandalonePluginHolder&);

// Closes what is left of the running device and opens the saved setup again
// (its device type scanned afresh, so a restarted server is found). True when
// a device is open afterwards.
bool reopenSavedSetup (juce::AudioDeviceManager&, const juce::XmlElement& savedSetup);

// The open device's setup in the form the settings file keeps, or none.
std::unique_ptr<juce::XmlElement> describeOpenDevice (juce::AudioDeviceManager&);

// How the alert names the saved device: its type and output (or input) name.
juce::String describe (const juce::XmlElement& savedSetup);

// Holds the saved "audioSetup" text from construction and, unless the device
// is open and is the saved one then, puts it back at destruction: JUCE's
// holder saves the device state unasked when it goes.
class SavedSetupKeeper
{
public:
    SavedSetupKeeper (juce::PropertySet&, juce::AudioDeviceManager&);
    ~SavedSetupKeeper();

private:
    juce::PropertySet& settings;
    const juce::String savedText;
    const bool keep;
};
} // namespace zolvadeck::saveddevice
