/*
 * Asks JUCE for the folder afresh on each call, caching nothing here.
 */
#include "UserSettingsFolder.h"

juce::File userSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
