#include "UserSettingsFolder.h"

// The shell resolves its folders from the user's profile, not from this process's environment,
// so a changed APPDATA would be ignored without this.
juce::File userSettingsFolder()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("APPDATA", {});

    if (juce::File::isAbsolutePath (named))
        return juce::File (named);

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
