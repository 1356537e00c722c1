// Linux: readdir gives most kinds (d_type); a symbolic link, or a file system that does not say,
// is followed with one stat, only to tell a folder from a file.
#include "BrowserFolderChildren.h"
#include <memory>
#include <dirent.h>
#include <sys/stat.h>

namespace kestorpad
{
namespace
{
/** A folder in the sense of the framework's File::isDirectory, which tests the folder bit of the
    mode (block devices and sockets carry it too), so the columns list what they always did. */
bool hasFolderBit (mode_t mode) noexcept
{
    return (mode & S_IFDIR) != 0;
}

FolderChildKind kindOf (unsigned char type, const juce::String& path)
{
    switch (type)
    {
        case DT_DIR: case DT_BLK: case DT_SOCK: return FolderChildKind::folder;
        case DT_REG:                            return FolderChildKind::regularFile;
        case DT_LNK: case DT_UNKNOWN:           break;
        default:                                return FolderChildKind::other;
    }

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return FolderChildKind::other;

    return hasFolderBit (info.st_mode) ? FolderChildKind::folder
         : S_ISREG (info.st_mode)      ? FolderChildKind::regularFile
                                       : FolderChildKind::other;
}

bool isDotOrDotDot (const char* name) noexcept
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}
} // namespace

void forEachFolderChild (const juce::File& folder,
                         const std::function<void (const juce::String&, FolderChildKind)>& visit)
{
    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (folder.getFullPathName().toRawUTF8()), &::closedir);

    if (dir == nullptr)
        return;

    while (const auto* entry = ::readdir (dir.get()))
    {
        if (isDotOrDotDot (entry->d_name))
            continue;

        const auto path = parent + juce::String (juce::CharPointer_UTF8 (entry->d_name));
        visit (path, kindOf (entry->d_type, path));
    }
}
} // namespace kestorpad
