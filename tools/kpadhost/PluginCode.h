#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** The address range of the machine code of a VST3 bundle's library as loaded in this process,
    so that calls made from the plug-in can be told from the host's own. False when the bundle's
    library is not loaded. */
bool findLoadedPluginCode (const juce::File& bundle, const void*& begin, const void*& end);
} // namespace kpadhost
