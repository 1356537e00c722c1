// Windows: one FindFirstFileExW walk gives every child's kind from its attributes; names come
// as UTF-16, so any name the file system holds is listed.
#include "BrowserFolderChildren.h"
#include <windows.h>

namespace kestorpad
{
namespace
{
FolderChildKind kindOf (DWORD attributes) noexcept
{
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FolderChildKind::folder;

    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? FolderChildKind::other : FolderChildKind::regularFile;
}

bool isDotOrDotDot (const wchar_t* name) noexcept
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}
} // namespace

void forEachFolderChild (const juce::File& folder,
                         const std::function<void (const juce::String&, FolderChildKind)>& visit)
{
    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    const auto pattern = parent + "*";
    WIN32_FIND_DATAW found {};
    const auto search = ::FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);

    if (search == INVALID_HANDLE_VALUE)
        return;

    do
    {
        if (! isDotOrDotDot (found.cFileName))
            visit (parent + juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (found.cFileName))),
                   kindOf (found.dwFileAttributes));
    }
    while (::FindNextFileW (search, &found) != 0);

    ::FindClose (search);
}
} // namespace kestorpad
