#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The program's settings file, ~/.config/Zolvadeck/Zolvadeck.settings: JUCE's
// properties file, in which the standalone holder keeps the audio setup and
// the window its position. JUCE's PropertiesFile reads the file as soon as it
// is made, with a parser that follows a DOCTYPE and recurses once per nested
// element, so the file is first read with the presets file's guard.
namespace zolvadeck::settingsfile
{
// A real settings file holds a few kilobytes and nests four elements deep.
constexpr juce::int64 maxFileBytes = 1024 * 1024;
constexpr int maxNesting = 32;

enum class Check
{
    absent,      // no file yet: JUCE starts empty and writes one
    sound,       // XML with JUCE's "PROPERTIES" root (any letter case), left for JUCE to read
    keptAside,   // refused or not a regular file, now moved aside
    unmovable    // refused, and it could not be moved aside
};

// Reads the file with the guard; a file that is refused (too large, not XML,
// too deep, a DOCTYPE, another root) or is not a regular file (a FIFO, a
// folder) is renamed to "Zolvadeck.settings.damaged" (then "...damaged-2" and
// on), its content as it was.
Check checkBeforeOpening (const juce::File&);

// The settings file's options (folder ~/.config/Zolvadeck, as the presets).
juce::PropertiesFile::Options makeOptions();

// The options, after checkBeforeOpening on the file they name. When a refused
// file cannot be moved aside (a read-only folder), the settings live in memory
// for this run: the options then name no existing file and never save.
juce::PropertiesFile::Options withCheckedFile (juce::PropertiesFile::Options);
} // namespace zolvadeck::settingsfile
