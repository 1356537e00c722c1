#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** True when the path names an LV2 bundle (a folder "Name.lv2"); otherwise it is taken for a VST3. */
bool isLv2Bundle (const juce::File& bundle);

/** The URI of the plug-in an LV2 bundle describes, read from its manifest.ttl; empty and
    `error` filled when there is none. */
juce::String lv2PluginUriOf (const juce::File& bundle, juce::String& error);

/** An LV2 host takes the first bundle it finds for a URI, searching the user's and the
    system's LV2 folders before any other. Returns such a bundle that describes `uri` and is not
    `bundle` itself (it would be loaded in its place), or File() when there is none. */
juce::File lv2BundleShadowing (const juce::File& bundle, const juce::String& uri,
                               const juce::FileSearchPath& standardFolders);
} // namespace kpadhost
