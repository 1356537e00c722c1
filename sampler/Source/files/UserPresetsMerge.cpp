/*
 * Merges three preset lists by name. Comparing this copy's list with the one last seen tells which
 * presets were changed here: those win, untouched ones follow the file, and names new in the file
 * come last. The inputs are left alone, since the result holds deep copies.
 */
#include "UserPresetsMerge.h"

namespace zolvadeck::presetsmerge
{
namespace
{
juce::String contentOf (const UserPreset& preset)
{
    const auto format = juce::XmlElement::TextFormat().singleLine();
    // Joins both elements, so a change to either the state or the audio setup makes the preset
    // differ.
    return (preset.state != nullptr ? preset.state->toString (format) : juce::String()) + "\n"
           + (preset.audioSetup != nullptr ? preset.audioSetup->toString (format) : juce::String());
}

const UserPreset* findNamed (const std::vector<UserPreset>& presets, const juce::String& name)
{
    // Names match exactly, letter case included.
    for (const auto& preset : presets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

UserPreset copyOf (const UserPreset& preset)
{
    std::vector<UserPreset> one;
    one.push_back ({ preset.name, preset.state != nullptr ? std::make_unique<juce::XmlElement> (*preset.state) : nullptr,
                     preset.audioSetup != nullptr ? std::make_unique<juce::XmlElement> (*preset.audioSetup) : nullptr });
    return std::move (one.front());
}
} // namespace

// A preset deleted here is in lastSeen but not in mine, so neither loop brings it back, even if
// another copy has changed it.
std::vector<UserPreset> merge (const std::vector<UserPreset>& onDisk, const std::vector<UserPreset>& lastSeen,
                               const std::vector<UserPreset>& mine)
{
    std::vector<UserPreset> merged;

    for (const auto& preset : mine)
    {
        const auto* seen = findNamed (lastSeen, preset.name);
        const bool changedHere = seen == nullptr || contentOf (*seen) != contentOf (preset);
        if (changedHere)
        {
            merged.push_back (copyOf (preset));
            continue;
        }

        // Left as it was here: the file's version holds, another copy's change or deletion included.
        if (const auto* now = findNamed (onDisk, preset.name))
            merged.push_back (copyOf (*now));
    }

    // Added by another copy: names this copy never saw and does not hold.
    for (const auto& preset : onDisk)
        if (findNamed (lastSeen, preset.name) == nullptr && findNamed (mine, preset.name) == nullptr
            && findNamed (merged, preset.name) == nullptr)
            merged.push_back (copyOf (preset));

    return merged;
}
} // namespace zolvadeck::presetsmerge
