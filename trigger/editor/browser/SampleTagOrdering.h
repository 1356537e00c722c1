#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** Working record of the tag ordering: a path, its place in the list and its file-name tags. */
struct BinSortEntry
{
    juce::String path;
    int listIndex = 0;
    int velocityTag = -1;      // -1: none
    int roundRobinTag = 0;     // 0: none
};

/** Whether a goes before b: velocity-tagged files first, by velocity, then by
    round robin (untagged round robins last), then by path in code-point order;
    files without a velocity tag keep their order after all tagged ones. */
bool comesBeforeInTagOrder (const BinSortEntry& a, const BinSortEntry& b);

/** Reorders sample paths in place, stably, by their velocity and round-robin file-name tags. */
void sortSampleFilesByTags (juce::StringArray& files);
} // namespace kestorpad
