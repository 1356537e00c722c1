#include "PluginProcessor.h"
#include "InstanceIdentity.h"

// Text members that the host thread (state restore) and the message thread
// (editor) both write. textMutex guards only these copies: no other lock is
// taken while it is held, and the audio thread never touches them.

juce::String NewProjectAudioProcessor::getLastDirectory() const
{
    const std::lock_guard<std::mutex> lock (textMutex);
    return lastDirectory;
}

void NewProjectAudioProcessor::setLastDirectory (const juce::String& folder)
{
    const std::lock_guard<std::mutex> lock (textMutex);
    lastDirectory = folder;
}

juce::StringArray NewProjectAudioProcessor::getSelectedSampleFiles() const
{
    const std::lock_guard<std::mutex> lock (textMutex);
    return selectedSampleFiles;
}

void NewProjectAudioProcessor::setSelectedSampleFiles (const juce::StringArray& files)
{
    const std::lock_guard<std::mutex> lock (textMutex);
    selectedSampleFiles = files;
}

juce::String NewProjectAudioProcessor::getInstanceLinkName() const
{
    juce::String name;

    {
        const std::lock_guard<std::mutex> lock (textMutex);
        name = instanceLinkName.trim();
    }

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
        publishInstanceNameToRegistry (limited);
}
