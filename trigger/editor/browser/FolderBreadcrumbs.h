#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** The folder and its ancestors as paths, root first ("/" alone for the root).
    A path that is not an existing folder (also a relative or Windows path
    from an old project) starts from the user's home folder instead. */
juce::StringArray getFolderBreadcrumbs (const juce::String& folder);
} // namespace kestorpad
