// Linux: readdir gives most kinds (d_type); a symbolic link, or a file system that does not say,
// is followed with one stat, only to tell a folder from a file.
#include "BrowserFolderChildren.h"
#include <cerrno>
#include <cstring>
#include <memory>
#include <dirent.h>
#include <sys/stat.h>

namespace kestorpad
{
namespace
{
FolderChildKind kindOf (unsigned char type, const juce::String& path)
{
    switch (type)
    {
        case DT_DIR:                  return FolderChildKind::folder;
        case DT_REG:                  return FolderChildKind::regularFile;
        case DT_LNK: case DT_UNKNOWN: break;
        default:                      return FolderChildKind::other;
    }

    struct stat info {};

    if (::stat (path.toRawUTF8(), &info) != 0)
        return FolderChildKind::other;

    return S_ISDIR (info.st_mode) ? FolderChildKind::folder
         : S_ISREG (info.st_mode) ? FolderChildKind::regularFile
                                  : FolderChildKind::other;
}

bool isDotOrDotDot (const char* name) noexcept
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}
} // namespace

FolderChildrenOutcome forEachFolderChild (const juce::File& folder,
                                          const std::function<void (const juce::String&, FolderChildKind)>& visit)
{
    FolderChildrenOutcome outcome;
    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    std::unique_ptr<DIR, int (*) (DIR*)> dir (::opendir (folder.getFullPathName().toRawUTF8()), &::closedir);

    if (dir == nullptr)
    {
        outcome.error = juce::String (std::strerror (errno));
        return outcome;
    }

    errno = 0;

    while (const auto* entry = ::readdir (dir.get()))
    {
        if (isDotOrDotDot (entry->d_name))
            continue;

        // A name that is not valid UTF-8 cannot be held as a path here: it is counted, not listed.
        if (! juce::CharPointer_UTF8::isValidString (entry->d_name, (int) std::strlen (entry->d_name)))
        {
            if (entry->d_name[0] != '.')
                ++outcome.skippedNames;
        }
        else
        {
            const auto path = parent + juce::String (juce::CharPointer_UTF8 (entry->d_name));
            visit (path, kindOf (entry->d_type, path));
        }

        errno = 0;
    }

    if (errno != 0)
        outcome.error = juce::String (std::strerror (errno));

    return outcome;
}
} // namespace kestorpad
