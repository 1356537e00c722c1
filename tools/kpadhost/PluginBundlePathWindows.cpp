/*
 * Prefers the library named like its bundle: X.vst3 gives X.vst3/Contents/x86_64-win/X.vst3 if
 * that file exists, otherwise X.vst3 itself.
 */
#include "PluginBundlePath.h"

namespace kpadhost
{
juce::String pluginLoadPath (const juce::File& bundle)
{
    const auto library = bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
    return bundle.isDirectory() && library.existsAsFile() ? library.getFullPathName() : bundle.getFullPathName();
}
} // namespace kpadhost
