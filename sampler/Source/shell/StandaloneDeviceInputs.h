#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

class TovaruautosamplerAudioProcessor;
namespace juce { class StandalonePluginHolder; }

// The device input channels the program works with. Channel sets are bit sets
// of device input channels 0..15.

// The open device's active inputs; with no open device, the setup's input
// channels, or none when the setup uses the default inputs.
juce::BigInteger getActiveInputChannels (juce::AudioDeviceManager&);

// Hands the active inputs to the processor's input channel map.
void pushActiveInputChannels (TovaruautosamplerAudioProcessor&, juce::AudioDeviceManager&);

// Channels 0 up to the highest channel any routed slot uses (a stereo route
// counts its second channel), capped at 15; empty when no slot is routed.
juce::BigInteger getRequiredInputChannels (TovaruautosamplerAudioProcessor&);

// The setup a first run opens its device with: the inputs the default slot
// routes need. Every run starts from the defaults, so the editor then finds the
// device as it wants it and need not reopen it (closing a running JACK device
// cancels its process thread, which is best avoided).
juce::AudioDeviceManager::AudioDeviceSetup makeStartupDeviceSetup();

// Opens exactly the inputs the slot routes need, refreshes the processor's
// channel map and saves the holder's device state (unless that would lose the
// saved device: see SavedDeviceSetup.h). Device errors are not shown:
// with no usable device the program simply runs without input.
void applyRouteInputChannels (juce::StandalonePluginHolder&, TovaruautosamplerAudioProcessor&);
