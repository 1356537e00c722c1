#include "StandaloneDeviceInputs.h"
#include "PluginProcessor.h"
#include "StandaloneHolder.h"

juce::BigInteger getActiveInputChannels (juce::AudioDeviceManager& deviceManager)
{
    if (auto* device = deviceManager.getCurrentAudioDevice())
        return device->getActiveInputChannels();

    const auto setup = deviceManager.getAudioDeviceSetup();
    return setup.useDefaultInputChannels ? juce::BigInteger() : setup.inputChannels;
}

void pushActiveInputChannels (TovaruautosamplerAudioProcessor& processor, juce::AudioDeviceManager& deviceManager)
{
    processor.setInputChannelMap (getActiveInputChannels (deviceManager));
}

juce::BigInteger getRequiredInputChannels (TovaruautosamplerAudioProcessor& processor)
{
    int highest = -1;

    for (int slot = 0; slot < 5; ++slot)
    {
        const auto info = processor.getSlotInfo (slot);
        if (info.hasInput)
            highest = juce::jmax (highest, info.input + (info.stereo ? 1 : 0));
    }

    juce::BigInteger channels;
    if (highest >= 0)
        channels.setRange (0, juce::jmin (highest, 15) + 1, true);
    return channels;
}

void applyRouteInputChannels (juce::StandalonePluginHolder& holder, TovaruautosamplerAudioProcessor& processor)
{
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.inputChannels = getRequiredInputChannels (processor);
    setup.useDefaultInputChannels = false;
    holder.deviceManager.setAudioDeviceSetup (setup, true);

    pushActiveInputChannels (processor, holder.deviceManager);
    holder.saveAudioDeviceState();
}
