/*
 * Judges a path by its name first, so the regular-file test runs just for names whose extension
 * has already passed.
 */
#include "BrowserFileTests.h"
#include "FileNameTags.h"
#include "RegularFile.h"
#include "SampleFileScan.h"

namespace kestorpad
{
bool isSupportedSampleFile (const juce::String& path)
{
    return path.isNotEmpty() && SampleFileScan::hasSupportedExtension (path) && RegularFile::isRegularFile (path);
}

bool isHiddenFileName (const juce::String& path)
{
    return FileNameTags::fileName (path).startsWithChar ('.');
}
} // namespace kestorpad
