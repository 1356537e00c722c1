#pragma once

#include <juce_core/juce_core.h>
#include <map>

// Turns user text (a slot or base name) into one safe path component: JUCE's
// legal file name without control characters, without a leading "~" (JUCE
// reads it as the home folder), never "." or "..", and at most
// maxSafeNameBytes of UTF-8, so base_slot_vNN_rrNN.wav stays a legal name.
// Text that leaves nothing usable gives fallback.
juce::String makeSafeFileName (const juce::String& text, const juce::String& fallback);

constexpr int maxSafeNameBytes = 100;

// The child of folder with a name from makeSafeFileName, or an invalid File
// when the name would leave the folder.
juce::File safeChildOf (const juce::File& folder, const juce::String& safeName);

// Hands out one export folder name per slot and name. When the names of two
// different slots map to the same folder (letter case ignored, as on FAT and
// NTFS drives), or the folder is a link or not a folder, the later one gets a
// distinct name, so no slot overwrites another slot's files.
class ExportFolderNames
{
public:
    explicit ExportFolderNames (juce::File exportFolder) : folder (std::move (exportFolder)) {}

    juce::String folderNameFor (int slot, const juce::String& safeName);

private:
    bool isFree (const juce::String& candidate, int slot) const;

    juce::File folder;
    std::map<juce::String, int> ownerByLowerCaseName;
    std::map<std::pair<int, juce::String>, juce::String> assigned;
};
