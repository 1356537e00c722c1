#include "PluginProcessor.h"
#include "link/InstanceIdentity.h"

// Text members that the host thread (state restore) and the message thread
// (editor) both write. textMutex guards only these copies: no other lock is
// taken while it is held, and the audio thread never touches them.

namespace
{
template <typename Value>
Value copyUnder (std::mutex& mutex, const Value& value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    return value;
}

template <typename Value>
void storeUnder (std::mutex& mutex, Value& target, const Value& value)
{
    const std::lock_guard<std::mutex> lock (mutex);
    target = value;
}
} // namespace

juce::String NewProjectAudioProcessor::getLastDirectory() const { return copyUnder (textMutex, lastDirectory); }
void NewProjectAudioProcessor::setLastDirectory (const juce::String& folder) { storeUnder (textMutex, lastDirectory, folder); }

juce::StringArray NewProjectAudioProcessor::getSelectedSampleFiles() const { return copyUnder (textMutex, selectedSampleFiles); }
void NewProjectAudioProcessor::setSelectedSampleFiles (const juce::StringArray& files) { storeUnder (textMutex, selectedSampleFiles, files); }

juce::String NewProjectAudioProcessor::getInstanceLinkName() const
{
    const auto name = copyUnder (textMutex, instanceLinkName).trim();
    return name.isNotEmpty() ? name : instanceIdToLabel (instanceId.load());
}

void NewProjectAudioProcessor::setInstanceLinkName (const juce::String& name)
{
    constexpr int maxNameLength = 24;
    auto limited = name.trim();

    if (limited.length() > maxNameLength)
        limited = limited.substring (0, maxNameLength).trim();

    if (limited.isEmpty())
        limited = instanceIdToLabel (instanceId.load());

    bool changed = false;

    {
        const std::lock_guard<std::mutex> lock (textMutex);
        changed = limited != instanceLinkName;

        if (changed)
            instanceLinkName = limited;
    }

    // The registry takes its own lock, so it is told after textMutex is released.
    if (changed && instanceLinkSlot >= 0)
        publishInstanceNameToRegistry();
}
