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
    // The device bit is tested first, so an entry that carries both it and the directory bit is of
    // kind other.
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return FolderChildKind::other;

    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderChildKind::folder : FolderChildKind::regularFile;
}

bool isDotOrDotDot (const wchar_t* name) noexcept
{
    // Each test stops at the terminator, so nothing past a short name is read; "..a" fails at
    // name[2] and is listed.
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

/** The system's text for an error code, on one line. */
juce::String describeError (DWORD code)
{
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // text, hence the cast of a pointer to it; LocalFree must release it. No arguments are passed,
    // so inserts such as %1 have to be ignored.
    const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    juce::String result = length > 0 ? juce::String (text, (size_t) length).trim().upToFirstOccurrenceOf (".", false, false)
                                     : "Error " + juce::String ((int) code);
    ::LocalFree (text);
    return result;
}
} // namespace

FolderChildrenOutcome forEachFolderChild (const juce::File& folder,
                                          const std::function<void (const juce::String&, FolderChildKind)>& visit)
{
    FolderChildrenOutcome outcome;
    const auto parent = juce::File::addTrailingSeparator (folder.getFullPathName());
    const auto pattern = parent + "*";
    WIN32_FIND_DATAW found {};
    const auto search = ::FindFirstFileExW (pattern.toWideCharPointer(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);

    if (search == INVALID_HANDLE_VALUE)
    {
        outcome.error = describeError (::GetLastError());
        return outcome;
    }

    // FindFirstFileExW has already filled found with an entry, so the body runs before the first
    // FindNextFileW.
    do
    {
        if (! isDotOrDotDot (found.cFileName))
            visit (parent + juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (found.cFileName))),
                   kindOf (found.dwFileAttributes));
    }
    while (::FindNextFileW (search, &found) != 0);

    // Read before FindClose, which may replace the thread's last error.
    const auto ended = ::GetLastError();
    ::FindClose (search);

    // FindNextFileW returns 0 both at the end and on a failure; the code tells them apart.
    // Children visited before a failure stay visited.
    if (ended != ERROR_NO_MORE_FILES)
        outcome.error = describeError (ended);

    return outcome;
}
} // namespace kestorpad
