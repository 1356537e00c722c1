#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** The path to hand JUCE's VST3 format for a bundle: the bundle itself on Linux; on Windows the
    DLL inside it (Contents/x86_64-win/<Name>.vst3), since JUCE 7's Windows host loads the path it
    is given as a library and finds no plug-in in a bundle folder. A path that is not a bundle
    folder is handed on as it is. */
juce::String pluginLoadPath (const juce::File& bundle);
} // namespace kpadhost
