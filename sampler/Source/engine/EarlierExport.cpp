/*
 * Finds the WAVs that an earlier export left behind and deletes those the new export did not try
 * to write. find() builds the list from names and file types on disk, going one folder level deep,
 * and removeAllBut() later deletes only from that list, so find() has to run before the new export
 * writes. Links are not followed at either level.
 */
#include "EarlierExport.h"
#include "FileSystemCalls.h"

#include <cerrno>
#include <cstring>

namespace
{
bool isRealFolder (const juce::File& file)
{
    return zolvadeck::filecalls::isFolder (file, zolvadeck::filecalls::Links::notFollowed);
}

bool isRegularFile (const juce::File& file)
{
    return zolvadeck::filecalls::isRegularFile (file, zolvadeck::filecalls::Links::notFollowed);
}

// Consumes "<at least two digits>" from the front of text; false when there are fewer.
bool takeNumber (juce::String& text)
{
    // For "01_rr02" digits ends at 2 and "_rr02" remains. For "1_rr02" the text is shortened as
    // well, but the result is false.
    int digits = 0;
    while (digits < text.length() && juce::CharacterFunctions::isDigit (text[digits]))
        ++digits;
    text = text.substring (digits);
    return digits >= 2;
}

std::vector<juce::File> childrenOf (const juce::File& folder, int whatToLookFor)
{
    std::vector<juce::File> children;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
        children.push_back (entry.getFile());
    return children;
}

// Reads errno, so it has to run straight after the failed call, before another system call can
// overwrite the value.
juce::Result failureRemoving (const juce::File& file)
{
    return juce::Result::fail ("Cannot remove " + file.getFullPathName() + ": "
                               + juce::String (std::strerror (errno)));
}
} // namespace

bool EarlierExport::followsExportNaming (const juce::String& fileName, const juce::String& safeBaseName,
                                         const juce::String& slotFolderName)
{
    const auto prefix = safeBaseName + "_" + slotFolderName + "_v";
    if (! fileName.startsWith (prefix) || ! fileName.endsWith (".wav"))
        return false;

    // With base "Kit" and folder "Snare", "Kit_Snare_v01_rr02.wav" leaves "01_rr02" here. Text
    // after the second number, as in "01_rr02b", makes the name foreign.
    auto rest = fileName.substring (prefix.length()).dropLastCharacters (4);
    if (! takeNumber (rest) || ! rest.startsWith ("_rr"))
        return false;

    rest = rest.substring (3);
    return takeNumber (rest) && rest.isEmpty();
}

EarlierExport EarlierExport::find (const juce::File& folder, const juce::String& safeBaseName)
{
    EarlierExport earlier;
    if (! isRealFolder (folder))
        return earlier;

    for (const auto& slotFolder : childrenOf (folder, juce::File::findDirectories))
    {
        if (! isRealFolder (slotFolder))
            continue;

        const auto before = earlier.files.size();
        for (const auto& file : childrenOf (slotFolder, juce::File::findFiles))
            if (isRegularFile (file) && followsExportNaming (file.getFileName(), safeBaseName, slotFolder.getFileName()))
                earlier.files.push_back (file);

        // Only folders that gave at least one file are remembered, so a folder that was already
        // empty is not removed later.
        if (earlier.files.size() > before)
            earlier.slotFolders.push_back (slotFolder);
    }
    return earlier;
}

juce::Result EarlierExport::removeAllBut (const std::set<juce::File>& filesOfThisExport) const
{
    auto result = juce::Result::ok();
    const auto noteFailure = [&result] (const juce::File& file)
    {
        if (result.wasOk())
            result = failureRemoving (file);
    };

    // A file that is already gone (ENOENT) counts as removed. After another failure the loop goes
    // on, and only the first reason is kept.
    for (const auto& file : files)
        if (filesOfThisExport.count (file) == 0 && ! zolvadeck::filecalls::removeFile (file) && errno != ENOENT)
            noteFailure (file);

    // A folder still holding anything (this export's files, or files of
    // another name) stays.
    for (const auto& slotFolder : slotFolders)
        if (childrenOf (slotFolder, juce::File::findFilesAndDirectories).empty()
            && ! zolvadeck::filecalls::removeEmptyFolder (slotFolder) && errno != ENOENT)
            noteFailure (slotFolder);

    return result;
}
