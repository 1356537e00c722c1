#pragma once

#include <juce_core/juce_core.h>
#include <set>

// The files an earlier export left in a folder that a new export replaces:
// WAVs in the folder's slot folders that follow the export naming of one base
// name (base_SLOT_vNN_rrNN.wav in the folder SLOT). They are listed before the
// new export writes anything, so what it writes itself is never taken for old.
// Files of other names, other base names and links are never touched.
class EarlierExport
{
public:
    static EarlierExport find (const juce::File& folder, const juce::String& safeBaseName);

    // Removes the earlier files that the new export did not write or try to
    // write (a failed write keeps its earlier version in place), then the
    // slot folders that held them when they are empty now. The result names
    // the system's reason for the first one that could not be removed.
    juce::Result removeAllBut (const std::set<juce::File>& filesOfThisExport) const;

    // True for base + "_" + slotFolder + "_v" + digits + "_rr" + digits + ".wav",
    // with at least two digits each.
    static bool followsExportNaming (const juce::String& fileName, const juce::String& safeBaseName,
                                     const juce::String& slotFolderName);

private:
    std::vector<juce::File> files;
    std::vector<juce::File> slotFolders;
};
