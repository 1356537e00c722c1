/*
 * Passes the bundle's own full path on, unchanged.
 */
#include "PluginBundlePath.h"

namespace kpadhost
{
juce::String pluginLoadPath (const juce::File& bundle)
{
    return bundle.getFullPathName();
}
} // namespace kpadhost
