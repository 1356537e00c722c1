#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** The missing cell a replacement file is loaded for. */
struct RelinkTarget
{
    int slot = 0;
    int layer = 0;
    int roundRobin = 0;
    juce::String path;      // the path the missing cell holds
    bool enabled = true;    // taken over by the replacement
    int source = 0;         // taken over by the replacement
};
} // namespace kestorpad
