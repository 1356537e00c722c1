#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** One row of a browser column as its folder was when it was listed. What the
    row shows is settled then (its star again whenever the favourites change):
    painting and the per-tick hover read only this, never the file system, which
    on a slow or hung network folder would stall the host's window. */
struct BrowserEntry
{
    juce::File file;
    juce::String name;          // the row's text
    bool isFolder = false;
    bool isFavourite = false;   // a folder the favourites list holds
};
} // namespace kestorpad
