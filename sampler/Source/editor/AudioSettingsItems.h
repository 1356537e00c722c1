#pragma once
#include <juce_core/juce_core.h>
#include <vector>

// The items of the audio settings panel's list boxes: their texts and ids, and
// the slot route an id stands for. Pure: tested as numbers and texts.
namespace zolvadeck::settings
{
constexpr int noDeviceId = -1;     // "<< none >>"
constexpr int noRouteId = 1;       // "None"
constexpr int monoBaseId = 1000;   // + first channel (0-based)
constexpr int stereoBaseId = 2000;

// The program opens at most 16 device inputs, so routes go no further.
constexpr int maxRoutableInputs = 16;

struct Item
{
    juce::String text;
    int id = 0;

    bool operator== (const Item& other) const { return text == other.text && id == other.id; }
};

// Each non-empty device name with its index in the list + 1, then "<< none >>".
std::vector<Item> deviceItems (const juce::StringArray& deviceNames);

// Input channel n's (0-based) name, trimmed, or "Input " + (n + 1) when empty.
juce::String channelName (const juce::StringArray& channelNames, int channel);

// "None", then "Mono n: name" for every channel, then "Stereo n-(n+1): a / b"
// for the odd-numbered channels n that have a partner; channels 1 to 16 only.
std::vector<Item> routeItems (const juce::StringArray& channelNames);

// The item of a slot route: None without an input, else the mono or stereo item.
int routeItemId (int input, bool stereo) noexcept;

struct Route
{
    int input = -1;
    bool stereo = false;
};

// The route an item id stands for: 1 gives none, 2000 and up a stereo pair,
// 1000 to 1999 a mono input.
Route routeForItemId (int id) noexcept;

// "48000 Hz" for each rate above 0, with the rounded rate as its id; a rate
// rounding to an id already listed is left out.
std::vector<Item> sampleRateItems (const juce::Array<double>& rates);
juce::String sampleRateText (double rate);

// "256 samples (5.3 ms)" for each size above 0, with the size as its id; the
// milliseconds at the current rate, or at 48000 Hz when it is 0.
std::vector<Item> bufferSizeItems (const juce::Array<int>& sizes, double currentRate);
} // namespace zolvadeck::settings
