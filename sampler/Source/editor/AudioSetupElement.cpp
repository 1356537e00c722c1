/*
 * Writes a device manager's setup as XML, applies such an element again, and collects a text line
 * for each thing a load could not honour. Applying starts from a copy of the manager's setup,
 * replaces only the fields the element gives acceptably, opens the result, then passes the active
 * inputs and the mute flag to the processor. The messages array is handed through, so device,
 * setup and route lines can gather in one list for fallbackNoticeText. Routes are judged against
 * an input count from the caller; openDeviceInputCount gives the new device's count only after
 * applyElement has run.
 */
#include "AudioSetupElement.h"
#include "PluginProcessor.h"
#include "SafeXmlParse.h"
#include "StandaloneDeviceInputs.h"

namespace zolvadeck::audiosetup
{
namespace
{
constexpr int watchedInputs = TovaruautosamplerAudioProcessor::maxDeviceInputs;

// Looks the element's device names up in the current type's lists.
void chooseDevices (juce::AudioDeviceManager& deviceManager, const juce::XmlElement& element,
                    juce::AudioDeviceManager::AudioDeviceSetup& setup, juce::StringArray& messages)
{
    auto* type = deviceManager.getCurrentDeviceTypeObject();
    // With no device type there are no lists to search, so the setup keeps its names and no
    // message is added.
    if (type == nullptr)
        return;

    // JUCE fills the name lists during a scan, so without this a device plugged in since the last
    // one would be reported as unavailable.
    type->scanForDevices();
    const auto inputNames = type->getDeviceNames (true);
    const auto outputNames = type->getDeviceNames (false);

    // An absent or empty name keeps the current device silently; only a name that was asked for
    // and not found earns a message.
    if (const auto output = element.getStringAttribute ("outputDevice"); output.isNotEmpty())
    {
        if (outputNames.contains (output))
            setup.outputDeviceName = output;
        else
            messages.add ("Output device unavailable: " + output);
    }

    if (const auto input = element.getStringAttribute ("inputDevice"); input.isNotEmpty())
    {
        if (inputNames.contains (input))
            setup.inputDeviceName = input;
        else
            messages.add ("Input device unavailable: " + input);
    }
}

// Only finite rates and buffer sizes a device could run at replace the current ones.
void chooseRateAndBuffer (const juce::XmlElement& element, juce::AudioDeviceManager::AudioDeviceSetup& setup)
{
    // Both ends count as valid: 8000 is taken, while 7999 leaves the rate as it was and adds no
    // message.
    const auto rate = readFiniteDoubleAttribute (element, "sampleRate", setup.sampleRate);
    if (rate >= minSampleRate && rate <= maxSampleRate)
        setup.sampleRate = rate;

    // Judged apart from the rate, so one of the two can change while the other stays.
    const auto buffer = readIntAttribute (element, "bufferSize", setup.bufferSize);
    if (buffer >= minBufferSize && buffer <= maxBufferSize)
        setup.bufferSize = buffer;
}
} // namespace

std::unique_ptr<juce::XmlElement> createElement (juce::AudioDeviceManager* deviceManager, bool outputMuted)
{
    auto element = std::make_unique<juce::XmlElement> (elementTag);
    if (deviceManager == nullptr)
        return element;

    const auto setup = deviceManager->getAudioDeviceSetup();
    element->setAttribute ("inputDevice", setup.inputDeviceName);
    element->setAttribute ("outputDevice", setup.outputDeviceName);
    element->setAttribute ("sampleRate", setup.sampleRate);
    element->setAttribute ("bufferSize", setup.bufferSize);
    // A constant, since readOutputMuted uses this value only when outputMuted is absent, and the
    // next line writes that one.
    element->setAttribute ("muteInput", "0");
    element->setAttribute ("outputMuted", outputMuted ? "1" : "0");

    auto* channels = element->createNewChildElement ("INPUT_CHANNELS");
    for (int channel = 0; channel < watchedInputs; ++channel)
        if (setup.inputChannels[channel])
            channels->createNewChildElement ("CHANNEL")->setAttribute ("index", channel);

    return element;
}

bool readOutputMuted (const juce::XmlElement& element)
{
    // The inner call is just the default of the outer one: outputMuted "0" beside muteInput "1"
    // gives false.
    return element.getBoolAttribute ("outputMuted", element.getBoolAttribute ("muteInput", false));
}

void applyElement (juce::AudioDeviceManager& deviceManager, TovaruautosamplerAudioProcessor& processor,
                   const juce::XmlElement& element, juce::StringArray& messages)
{
    // Starting from the manager's own setup carries over the channel choice and whatever else is
    // not replaced below.
    auto setup = deviceManager.getAudioDeviceSetup();
    chooseDevices (deviceManager, element, setup, messages);
    chooseRateAndBuffer (element, setup);

    // With true, JUCE treats a setup that opens as the user's explicit choice and includes it in
    // the state it saves.
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);
    // Must follow the setup call, which can change the active channels; it runs after an error
    // too, so the processor matches the device in use.
    pushActiveInputChannels (processor, deviceManager);

    if (error.isNotEmpty())
        messages.add ("Audio setup fallback: " + error);

    processor.muteOutput = readOutputMuted (element);
}

juce::String deviceSignature (juce::AudioDeviceManager* deviceManager)
{
    if (deviceManager == nullptr)
        return {};

    const auto setup = deviceManager->getAudioDeviceSetup();
    const auto active = getActiveInputChannels (*deviceManager);

    juce::String signature;
    signature << setup.inputDeviceName << "|" << setup.outputDeviceName << "|" << juce::String (setup.sampleRate)
              << "|" << setup.bufferSize << "|";
    // One digit per watched channel keeps the length of this part fixed, so switching a single
    // channel on or off changes the signature.
    for (int channel = 0; channel < watchedInputs; ++channel)
        signature << (active[channel] ? "1" : "0");
    return signature;
}

int openDeviceInputCount (juce::AudioDeviceManager* deviceManager)
{
    if (deviceManager == nullptr)
        return 0;
    // Counts the channels the device offers, including those not enabled.
    auto* device = deviceManager->getCurrentAudioDevice();
    return device != nullptr ? device->getInputChannelNames().size() : 0;
}

void clearUnavailableRoutes (TovaruautosamplerAudioProcessor& processor, int deviceInputs, juce::StringArray& messages)
{
    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
    {
        const auto info = processor.getSlotInfo (slot);
        if (! info.hasInput)
            continue;

        // A stereo route needs the next channel as well. With 2 inputs, stereo at 0 stays, stereo
        // at 1 would need channel 2 and is cleared, and mono at 1 stays. With 0 inputs no route
        // passes.
        const auto usable = info.input >= 0 && info.input < deviceInputs && ! (info.stereo && info.input + 1 >= deviceInputs);
        if (usable)
            continue;

        messages.add (info.name + " input unavailable -> None");
        processor.setSlotInput (slot, -1, false);
    }
}

juce::String fallbackNoticeText (const juce::StringArray& messages)
{
    // No messages give an empty text and two give two lines; from three on the general sentence
    // stands in, whatever the messages were about.
    if (messages.size() > 2)
        return "Some preset audio routes are unavailable. Missing routes were set to None.";
    return messages.joinIntoString ("\n");
}
} // namespace zolvadeck::audiosetup
