#include "UserDataFolder.h"

namespace zolvadeck
{
// The shell resolves its folders from the user's profile, not from this process's environment,
// so a changed APPDATA would be ignored without reading it here.
juce::File userDataFolder()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});
    const auto roaming = juce::File::isAbsolutePath (named)
                             ? juce::File (named)
                             : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return roaming.getChildFile ("Zolvadeck");
}
} // namespace zolvadeck
