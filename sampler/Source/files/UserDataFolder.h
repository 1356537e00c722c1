#pragma once
#include <juce_core/juce_core.h>

// The folder Zolvadeck's settings and user presets live in, "Zolvadeck" under the per-user
// application-data folder: ~/.config on Linux; on Windows the roaming application-data folder as
// the process environment names it (APPDATA), so a program started for another profile or by a
// test is pointed elsewhere, else the shell's.
namespace zolvadeck
{
juce::File userDataFolder();
} // namespace zolvadeck
