#pragma once
#include <juce_core/juce_core.h>
#include "BrowserEntry.h"

namespace kestorpad
{
/** What a browser column shows for a folder: its sub-folders, then its
    supported audio files, each group sorted by full path ignoring letter case.
    Names beginning with "." and other files are left out; a folder that cannot
    be listed gives no rows. Block devices, sockets and other special files are
    neither folders nor samples. Not recursive. Each row carries its name and kind
    (no favourite marks: the editor sets those). */
juce::Array<BrowserEntry> listBrowserFolder (const juce::File& folder);

/** How a listing went: why the folder could not be read (empty when it could), and how many
    names were left out because they are not valid UTF-8 (no path could name them again). */
struct BrowserFolderOutcome
{
    juce::String error;
    int skippedNames = 0;
};

/** listBrowserFolder, saying how it went. */
juce::Array<BrowserEntry> listBrowserFolder (const juce::File& folder, BrowserFolderOutcome* outcome);

/** The supported audio files directly inside a folder (ADD ALL): hidden names
    left out, each path once ignoring letter case, sorted as a column lists them. */
juce::StringArray listSampleFilesIn (const juce::File& folder);
} // namespace kestorpad
