#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** A regular file at an absolute path whose extension is .wav, .aif, .aiff,
    .flac or .mp3 in any letter case. A FIFO or device with such a name is not
    one: previewing it would block. */
bool isSupportedSampleFile (const juce::String& path);

/** The file name (the text after the last '/' or '\') begins with '.'. */
bool isHiddenFileName (const juce::String& path);
} // namespace kestorpad
