#include "PluginStateFile.h"

namespace kpadhost
{
namespace
{
constexpr juce::int64 maxStateBytes = 64 * 1024 * 1024;
}

bool saveStateToFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);

    if (state.isEmpty())
    {
        error = "the plug-in returned an empty state";
        return false;
    }

    if (! file.replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}

bool restoreStateFromFile (juce::AudioProcessor& plugin, const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile() || file.getSize() == 0 || file.getSize() > maxStateBytes)
    {
        error = "no usable state file at " + file.getFullPathName();
        return false;
    }

    juce::MemoryBlock state;

    if (! file.loadFileAsData (state))
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    plugin.setStateInformation (state.getData(), (int) state.getSize());
    return true;
}
} // namespace kpadhost
