#include "Lv2Bundle.h"
#include <climits>
#include <cstdlib>

namespace kpadhost
{
namespace
{
constexpr juce::int64 maxManifestBytes = 1024 * 1024;

/** The subjects declared "a lv2:Plugin" in a manifest, in the form our plug-in framework writes:
    "<uri>" on a line, then "a lv2:Plugin" as the first statement about it. */
juce::StringArray pluginUrisIn (const juce::String& manifest)
{
    juce::StringArray uris;
    const auto lines = juce::StringArray::fromLines (manifest);

    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        const auto subject = lines[i].trim();

        if (subject.startsWithChar ('<') && subject.endsWithChar ('>')
            && lines[i + 1].trim().startsWith ("a lv2:Plugin"))
            uris.add (subject.substring (1, subject.length() - 1));
    }

    return uris;
}

/** The path with every symbolic link resolved, so two spellings of one bundle compare equal.
    Windows paths here are taken as they are. */
juce::String realPathOf (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.getFullPathName();
   #else
    char resolved[PATH_MAX];
    return ::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved)
                                                                               : file.getFullPathName();
   #endif
}

juce::StringArray pluginUrisOf (const juce::File& bundle)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl");

    if (! manifest.existsAsFile() || manifest.getSize() > maxManifestBytes)
        return {};

    return pluginUrisIn (manifest.loadFileAsString());
}
} // namespace

bool isLv2Bundle (const juce::File& bundle)
{
    return bundle.getFileExtension().equalsIgnoreCase (".lv2");
}

juce::String lv2PluginUriOf (const juce::File& bundle, juce::String& error)
{
    const auto uris = pluginUrisOf (bundle);

    if (uris.isEmpty())
    {
        error = "no LV2 plug-in described in " + bundle.getChildFile ("manifest.ttl").getFullPathName();
        return {};
    }

    return uris[0];
}

juce::File lv2BundleShadowing (const juce::File& bundle, const juce::String& uri,
                               const juce::FileSearchPath& standardFolders)
{
    const auto wanted = realPathOf (bundle);

    for (int i = 0; i < standardFolders.getNumPaths(); ++i)
        for (const auto& other : standardFolders[i].findChildFiles (juce::File::findDirectories, false, "*.lv2"))
            if (realPathOf (other) != wanted && pluginUrisOf (other).contains (uri))
                return other;

    return {};
}
} // namespace kpadhost
