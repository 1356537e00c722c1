#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace zolvadeck::devicetypes
{
// The audio device types the program offers, in the order it tries them: "ALSA" then "JACK" on
// Linux; WASAPI shared ("Windows Audio"), WASAPI exclusive and DirectSound on Windows.
juce::StringArray offeredTypeNames();

// Drops every type the framework made that is not offered (on Windows, WASAPI's low-latency mode).
void keepOfferedTypes (juce::AudioDeviceManager&);
} // namespace zolvadeck::devicetypes
