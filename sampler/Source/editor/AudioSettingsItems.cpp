/*
 * Builds the list box entries for devices, routes, sample rates and buffer sizes, and converts
 * slot routes to item ids and back. A route's id is a base for its kind plus its first channel, so
 * the conversion needs no table; routeItems(), routeItemId() and routeForItemId() must keep to the
 * same bases.
 */
#include "AudioSettingsItems.h"

namespace zolvadeck::settings
{
std::vector<Item> deviceItems (const juce::StringArray& deviceNames)
{
    std::vector<Item> items;
    // Ids follow the position in the full list, so a skipped blank leaves a gap: "A", "", "B" give
    // ids 1 and 3, and id - 1 still indexes deviceNames.
    for (int i = 0; i < deviceNames.size(); ++i)
        if (deviceNames[i].isNotEmpty())
            items.push_back ({ deviceNames[i], i + 1 });
    items.push_back ({ "<< none >>", noDeviceId });
    return items;
}

juce::String channelName (const juce::StringArray& channelNames, int channel)
{
    // StringArray returns an empty string for an index out of range, so a channel beyond the list
    // also gets the fallback name.
    const auto name = channelNames[channel].trim();
    return name.isNotEmpty() ? name : "Input " + juce::String (channel + 1);
}

std::vector<Item> routeItems (const juce::StringArray& channelNames)
{
    const auto count = juce::jmin (channelNames.size(), maxRoutableInputs);
    std::vector<Item> items { { "None", noRouteId } };

    for (int channel = 0; channel < count; ++channel)
        items.push_back ({ "Mono " + juce::String (channel + 1) + ": " + channelName (channelNames, channel),
                           monoBaseId + channel });

    // Pairs do not overlap, and a last channel without a partner is left out: 5 channels give 1-2
    // and 3-4.
    for (int channel = 0; channel + 1 < count; channel += 2)
        items.push_back ({ "Stereo " + juce::String (channel + 1) + "-" + juce::String (channel + 2) + ": "
                               + channelName (channelNames, channel) + " / " + channelName (channelNames, channel + 1),
                           stereoBaseId + channel });
    return items;
}

int routeItemId (int input, bool stereo) noexcept
{
    if (input < 0)
        return noRouteId;
    // Input 2 becomes 1002 as mono and 2002 as stereo.
    return (stereo ? stereoBaseId : monoBaseId) + input;
}

Route routeForItemId (int id) noexcept
{
    // The higher base is tested first, because stereo ids also lie above the mono base. Id 2004
    // gives input 4 in stereo.
    if (id >= stereoBaseId)
        return { id - stereoBaseId, true };
    if (id >= monoBaseId)
        return { id - monoBaseId, false };
    // Every id below 1000, not only noRouteId, ends here as a route without input.
    return {};
}

juce::String sampleRateText (double rate)
{
    return juce::String (juce::roundToInt (rate)) + " Hz";
}

std::vector<Item> sampleRateItems (const juce::Array<double>& rates)
{
    std::vector<Item> items;
    for (const auto rate : rates)
    {
        const auto id = juce::roundToInt (rate);
        // Compared by rounded id, so 44100.0 and 44100.3 give one entry, that of the first.
        const auto listed = std::any_of (items.begin(), items.end(), [id] (const Item& item) { return item.id == id; });
        if (id > 0 && ! listed)
            items.push_back ({ sampleRateText (rate), id });
    }
    return items;
}

std::vector<Item> bufferSizeItems (const juce::Array<int>& sizes, double currentRate)
{
    // The fallback also keeps the division below away from zero. At 44100 Hz, 256 samples read as
    // 5.8 ms.
    const auto rate = currentRate > 0.0 ? currentRate : 48000.0;
    std::vector<Item> items;
    for (const auto size : sizes)
        if (size > 0)
            items.push_back ({ juce::String (size) + " samples (" + juce::String (size * 1000.0 / rate, 1) + " ms)", size });
    return items;
}
} // namespace zolvadeck::settings
