/*
 * Works out which device inputs the slot routes need, opens the device with them and reports the
 * active channels to the processor. The startup setup uses the default slot settings and needs no
 * processor; later changes use the current routes. Both request every channel from 0 up to the
 * highest routed one.
 */
#include "StandaloneDeviceInputs.h"
#include "PluginProcessor.h"
#include "StandaloneHolder.h"

juce::BigInteger getActiveInputChannels (juce::AudioDeviceManager& deviceManager)
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        return device->getActiveInputChannels();

    // Without an open device the stored setup answers; when it asks for default inputs it names no
    // definite channels, so the set is empty.
    const auto setup = deviceManager.getAudioDeviceSetup();
    return setup.useDefaultInputChannels ? juce::BigInteger() : setup.inputChannels;
}

void pushActiveInputChannels (TovaruautosamplerAudioProcessor& processor, juce::AudioDeviceManager& deviceManager)
{
    processor.setInputChannelMap (getActiveInputChannels (deviceManager));
}

namespace
{
// Channels 0 up to the highest channel the routes use, capped at 15.
juce::BigInteger inputChannelsUpTo (int highest)
{
    juce::BigInteger channels;
    // A highest channel of 3 sets bits 0 to 3, 20 sets bits 0 to 15, and -1 leaves the set empty.
    if (highest >= 0)
        channels.setRange (0, juce::jmin (highest, 15) + 1, true);
    return channels;
}

int highestRoutedChannel (int input, bool stereo)
{
    // A stereo route at input 4 reaches channel 5. No input gives -1, which never raises the
    // caller's maximum.
    return input >= 0 ? input + (stereo ? 1 : 0) : -1;
}
}

juce::BigInteger getRequiredInputChannels (TovaruautosamplerAudioProcessor& processor)
{
    int highest = -1;

    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
    {
        const auto info = processor.getSlotInfo (slot);
        highest = juce::jmax (highest, highestRoutedChannel (info.hasInput ? info.input : -1, info.stereo));
    }

    return inputChannelsUpTo (highest);
}

juce::AudioDeviceManager::AudioDeviceSetup makeStartupDeviceSetup()
{
    int highest = -1;

    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
    {
        const auto settings = TovaruautosamplerAudioProcessor::makeDefaultSlotSettings (slot);
        highest = juce::jmax (highest, highestRoutedChannel (settings.input, settings.stereo));
    }

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputChannels = inputChannelsUpTo (highest);
    setup.useDefaultInputChannels = false;
    return setup;
}

void applyRouteInputChannels (juce::StandalonePluginHolder& holder, TovaruautosamplerAudioProcessor& processor)
{
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.inputChannels = getRequiredInputChannels (processor);
    // With the default flag on, the device manager would replace the mask above with its own
    // choice.
    setup.useDefaultInputChannels = false;
    // The true marks this as a chosen setup, which puts it into the state saved below.
    holder.deviceManager.setAudioDeviceSetup (setup, true);

    // Read back after opening, because the device may activate other channels than were requested.
    pushActiveInputChannels (processor, holder.deviceManager);
    holder.saveAudioDeviceState();
}
