/*
 * Works out which device inputs the slot routes need and tells the processor which ones are really
 * open. One route count serves both the start, from the default slot settings, and later route
 * changes, from the processor's current slots. The request and the result can differ, so the
 * channel map is read back from the device manager after a change.
 */
#include "StandaloneDeviceInputs.h"
#include "PluginProcessor.h"
#include "SavedDeviceSetup.h"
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

namespace
{
/** Channels 0 up to the highest channel the slot routes use (a stereo route
    counts its second channel), capped at 15. routeOf (slot) gives the slot's
    first input channel (-1: none) and whether it is stereo. */
template <typename RouteOfSlot>
juce::BigInteger inputChannelsForRoutes (RouteOfSlot routeOf)
{
    int highest = -1;

    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
    {
        const auto [input, stereo] = routeOf (slot);
        // A mono route on input 4 counts as 4, a stereo one as 5.
        if (input >= 0)
            highest = juce::jmax (highest, input + (stereo ? 1 : 0));
    }

    juce::BigInteger channels;
    // A highest channel of 5 sets bits 0..5. A stereo route on 15 gives 16, is capped to 15 and
    // sets all sixteen bits.
    if (highest >= 0)
        channels.setRange (0, juce::jmin (highest, 15) + 1, true);
    return channels;
}
}

juce::BigInteger getRequiredInputChannels (TovaruautosamplerAudioProcessor& processor)
{
    return inputChannelsForRoutes ([&processor] (int slot)
    {
        const auto info = processor.getSlotInfo (slot);
        return std::pair<int, bool> (info.input, info.stereo);
    });
}

juce::AudioDeviceManager::AudioDeviceSetup makeStartupDeviceSetup()
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputChannels = inputChannelsForRoutes ([] (int slot)
    {
        const auto settings = TovaruautosamplerAudioProcessor::makeDefaultSlotSettings (slot);
        return std::pair<int, bool> (settings.input, settings.stereo);
    });
    // With the flag left on, JUCE would put its default channels in place of these.
    setup.useDefaultInputChannels = false;
    return setup;
}

void applyRouteInputChannels (juce::StandalonePluginHolder& holder, TovaruautosamplerAudioProcessor& processor)
{
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    setup.inputChannels = getRequiredInputChannels (processor);
    setup.useDefaultInputChannels = false;
    // The true marks the setup as the user's choice; without it the device manager would not
    // update the state that the holder saves.
    holder.deviceManager.setAudioDeviceSetup (setup, true);

    pushActiveInputChannels (processor, holder.deviceManager);
    zolvadeck::saveddevice::saveUnlessItLosesSavedDevice (holder);
}
