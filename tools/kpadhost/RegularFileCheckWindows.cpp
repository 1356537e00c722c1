#include "RegularFileCheck.h"
#include <windows.h>

namespace kpadhost
{
bool isRegularFile (const juce::File& file)
{
    // The wide-character call: the path's UTF-8 bytes would name another file in the ANSI code page.
    const auto attributes = ::GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}
} // namespace kpadhost
