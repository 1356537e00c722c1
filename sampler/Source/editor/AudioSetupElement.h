#pragma once
#include <juce_audio_devices/juce_audio_devices.h>
#include <memory>

class TovaruautosamplerAudioProcessor;

// A preset's audio-device setup: the "AUDIO_SETUP" element written from a
// device manager and applied to one, the device signature the editor watches,
// and the fall-back of slot routes the open device cannot serve. Works on any
// device manager (the standalone holder's in the program); message thread.
namespace zolvadeck::audiosetup
{
constexpr const char* elementTag = "AUDIO_SETUP";

// Rates and buffer sizes a preset may ask for; other values keep the current one.
constexpr double minSampleRate = 8000.0, maxSampleRate = 768000.0;
constexpr int minBufferSize = 16, maxBufferSize = 8192;

// "AUDIO_SETUP" with the manager's current devices, rate, buffer size, the
// output mute flag and the enabled input channels 0..15; with no manager, the
// bare element.
std::unique_ptr<juce::XmlElement> createElement (juce::AudioDeviceManager*, bool outputMuted);

// The output mute an element asks for: "outputMuted", defaulting to "muteInput", then false.
bool readOutputMuted (const juce::XmlElement&);

// Applies an element's devices (looked up by exact name in the current device
// type), rate and buffer size, then hands the active inputs to the processor
// and sets its output mute. A device that is not there, and an error opening
// the setup, never stop the load: the device in use stays and a line is added
// to messages ("Output device unavailable: ...", "Input device unavailable:
// ...", "Audio setup fallback: ...").
void applyElement (juce::AudioDeviceManager&, TovaruautosamplerAudioProcessor&, const juce::XmlElement&,
                   juce::StringArray& messages);

// "input|output|rate|buffer|" and one '1' or '0' per input channel 0..15 (the
// open device's active inputs, else the setup's chosen ones); empty without a manager.
juce::String deviceSignature (juce::AudioDeviceManager*);

// The number of input channels of the open device; 0 with none.
int openDeviceInputCount (juce::AudioDeviceManager*);

// Sets every slot route that a device with deviceInputs inputs cannot serve
// to None, adding "<slot name> input unavailable -> None" for each.
void clearUnavailableRoutes (TovaruautosamplerAudioProcessor&, int deviceInputs, juce::StringArray& messages);

// The PRESET FALLBACK notice's text: one or two lines as they are, the general
// sentence for more.
juce::String fallbackNoticeText (const juce::StringArray& messages);
} // namespace zolvadeck::audiosetup
