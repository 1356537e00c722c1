// Windows: a root per drive ("C:\") and a network path's share ("\\server\share") as its top.
#include "FolderRoots.h"
#include "RegularFile.h"

namespace kestorpad::FolderRoots
{
namespace
{
/** "C:" alone: how the framework writes a drive's root. */
bool isBareDrive (const juce::String& path) noexcept
{
    return path.length() == 2 && juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':';
}

/** The top of a usable path's chain: "C:\" for a drive path, "\\server\share" for a network
    path ("\\server" alone when it names no share). */
juce::String rootText (const juce::String& normalised)
{
    if (! normalised.startsWith ("\\\\"))
        return normalised.substring (0, 2).toUpperCase() + "\\";

    const auto serverEnd = normalised.indexOfChar (2, '\\');

    if (serverEnd < 0)
        return normalised;

    const auto shareEnd = normalised.indexOfChar (serverEnd + 1, '\\');
    return shareEnd < 0 ? normalised : normalised.substring (0, shareEnd);
}
} // namespace

juce::String pathOf (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    return isBareDrive (path) ? path + "\\" : path;
}

bool isRoot (const juce::String& path)
{
    if (! RegularFile::isUsablePath (path))
        return false;

    const auto normalised = pathOf (juce::File (path));
    return rootText (normalised).equalsIgnoreCase (normalised);
}

juce::String parentOf (const juce::String& path)
{
    if (! RegularFile::isUsablePath (path))
        return {};

    const juce::File folder (path);
    const auto normalised = pathOf (folder);
    const auto root = rootText (normalised);

    if (root.equalsIgnoreCase (normalised))
        return normalised;

    return pathOf (folder.getParentDirectory());
}

juce::StringArray all()
{
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);

    juce::StringArray paths;
    for (const auto& root : roots)
        paths.add (pathOf (root));

    return paths;
}
} // namespace kestorpad::FolderRoots
