/*
 * Names a folder inside JUCE's per-user application-data directory; it creates nothing.
 */
#include "UserDataFolder.h"

namespace zolvadeck
{
juce::File userDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Zolvadeck");
}
} // namespace zolvadeck
