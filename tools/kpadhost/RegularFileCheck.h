#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** A regular file, not a folder, FIFO or device: those "exist as a file" to JUCE too, and
    reading one could block. Each platform asks its own file system (non-ASCII names included). */
bool isRegularFile (const juce::File& file);
} // namespace kpadhost
