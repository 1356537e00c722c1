/*
 * Gives each format's name and built bundle; whether KESTORPAD_LV2_BUNDLE_PATH is defined decides
 * at compile time if the LV2 is listed and found, so both answers agree.
 */
#include "PluginFormats.h"

namespace hosttest
{
const char* formatName (PluginFormat format)
{
    return format == PluginFormat::lv2 ? "LV2" : "VST3";
}

std::vector<PluginFormat> builtFormats()
{
   #ifdef KESTORPAD_LV2_BUNDLE_PATH
    return { PluginFormat::vst3, PluginFormat::lv2 };
   #else
    return { PluginFormat::vst3 };
   #endif
}

juce::File bundleFileOf (PluginFormat format)
{
   #ifdef KESTORPAD_LV2_BUNDLE_PATH
    if (format == PluginFormat::lv2)
        return juce::File (KESTORPAD_LV2_BUNDLE_PATH);
   #endif
    jassert (format == PluginFormat::vst3);
    return juce::File (KESTORPAD_VST3_BUNDLE_PATH);
}
} // namespace hosttest
