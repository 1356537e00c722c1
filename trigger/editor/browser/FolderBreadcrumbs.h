#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** The folder and its ancestors as paths, root first: "/" on Linux, the drive's root ("C:\")
    or a network path's share on Windows; a root alone for a root. A path that is not an
    existing folder (also a relative path, or another platform's path from an old project)
    starts from the user's home folder instead. */
juce::StringArray getFolderBreadcrumbs (const juce::String& folder);
} // namespace kestorpad
