#pragma once
#include <functional>
#include <juce_core/juce_core.h>

namespace kestorpad
{
enum class FolderChildKind { folder, regularFile, other };

/** Every direct child of a folder (hidden ones too, "." and ".." never), as its full path and
    its kind, in the order the file system lists them; nothing when the folder cannot be read.
    One read of the folder tells most kinds, so tens of thousands of children list in a
    fraction of a second. Each platform has its own form (BrowserFolderChildrenLinux.cpp,
    BrowserFolderChildrenWindows.cpp). */
void forEachFolderChild (const juce::File& folder,
                         const std::function<void (const juce::String& path, FolderChildKind kind)>& visit);
} // namespace kestorpad
