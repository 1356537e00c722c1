/*
 * Uses stat, so links are followed and a missing path gives false.
 */
#include "RegularFileCheck.h"
#include <sys/stat.h>

namespace kpadhost
{
bool isRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace kpadhost
