#pragma once
#include <functional>
#include <juce_core/juce_core.h>

namespace kestorpad
{
enum class FolderChildKind { folder, regularFile, other };

/** How a folder's listing went: the system's reason when it could not be read (empty when it
    could), and how many names it left out because they cannot be held as a path here. */
struct FolderChildrenOutcome
{
    juce::String error;
    int skippedNames = 0;
};

/** Every direct child of a folder (hidden ones too, "." and ".." never), as its full path and
    its kind, in the order the file system lists them; nothing when the folder cannot be read.
    One read of the folder tells most kinds, so tens of thousands of children list in a
    fraction of a second. Block devices and sockets are of kind other: they do not open as
    folders. Each platform has its own form (BrowserFolderChildrenLinux.cpp,
    BrowserFolderChildrenWindows.cpp). */
FolderChildrenOutcome forEachFolderChild (const juce::File& folder,
                                          const std::function<void (const juce::String& path, FolderChildKind kind)>& visit);
} // namespace kestorpad
