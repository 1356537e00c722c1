/*
 * Cleans user text into names for files and folders and keeps the export folders of different
 * slots apart. makeSafeFileName() cleans a name, safeChildOf() checks that it stays inside its
 * folder, and ExportFolderNames picks the folder, remembering each choice so that the same slot
 * and name get the same answer for as long as the object lives.
 */
#include "ExportNaming.h"

namespace
{
juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            result << juce::String::charToString (*p);

    return result;
}

juce::String truncatedToUtf8Bytes (juce::String text, int maxBytes)
{
    // Drops whole characters, so no multi-byte sequence is cut: 51 letters of two bytes each
    // become 50.
    while ((int) text.getNumBytesAsUTF8() > maxBytes)
        text = text.dropLastCharacters (1);

    return text;
}

bool isOnlyDots (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly (".");
}
} // namespace

juce::String makeSafeFileName (const juce::String& text, const juce::String& fallback)
{
    auto name = juce::File::createLegalFileName (withoutControlCharacters (text).trim());
    name = name.trimCharactersAtStart ("~").trim();
    // The cut can leave a space at the end, hence another trim.
    name = truncatedToUtf8Bytes (name, maxSafeNameBytes).trim();

    return name.isEmpty() || isOnlyDots (name) ? fallback : name;
}

juce::File safeChildOf (const juce::File& folder, const juce::String& safeName)
{
    const auto child = folder.getChildFile (safeName);
    return child.getParentDirectory() == folder && child.getFileName() == safeName ? child : juce::File();
}

bool ExportFolderNames::isFree (const juce::String& candidate, int slot) const
{
    const auto owner = ownerByLowerCaseName.find (candidate.toLowerCase());
    if (owner != ownerByLowerCaseName.end())
        return owner->second == slot;

    const auto path = safeChildOf (folder, candidate);
    return path != juce::File() && ! path.isSymbolicLink() && (! path.exists() || path.isDirectory());
}

juce::String ExportFolderNames::folderNameFor (int slot, const juce::String& safeName)
{
    const auto key = std::make_pair (slot, safeName);
    if (const auto found = assigned.find (key); found != assigned.end())
        return found->second;

    auto candidate = safeName;
    const auto distinct = safeName + "_" + juce::String (slot + 1);

    // With "Kick" taken by another slot, slot 3 tries "Kick_4", then "Kick_4_2", "Kick_4_3" and so
    // on.
    for (int n = 1; ! isFree (candidate, slot); ++n)
        candidate = n == 1 ? distinct : distinct + "_" + juce::String (n);

    ownerByLowerCaseName[candidate.toLowerCase()] = slot;
    assigned[key] = candidate;
    return candidate;
}
