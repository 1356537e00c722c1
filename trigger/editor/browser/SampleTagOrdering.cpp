/*
 * Orders sample paths by tags in their file names. Tags are read once per path into working
 * records, which are sorted with comesBeforeInTagOrder and written back over the list.
 */
#include "SampleTagOrdering.h"
#include "FileNameTags.h"
#include <algorithm>
#include <climits>
#include <vector>

namespace kestorpad
{
namespace
{
int roundRobinKey (const BinSortEntry& entry) noexcept
{
    // A missing round robin becomes the largest key: at velocity 40, round robins 2, 0 and 1 end
    // up as 1, 2, 0.
    return entry.roundRobinTag < 1 ? INT_MAX : entry.roundRobinTag;
}
} // namespace

bool comesBeforeInTagOrder (const BinSortEntry& a, const BinSortEntry& b)
{
    const auto aTagged = a.velocityTag >= 0, bTagged = b.velocityTag >= 0;

    if (aTagged != bTagged)
        return aTagged;

    if (! aTagged)
        return a.listIndex < b.listIndex;

    if (a.velocityTag != b.velocityTag)
        return a.velocityTag < b.velocityTag;

    if (roundRobinKey (a) != roundRobinKey (b))
        return roundRobinKey (a) < roundRobinKey (b);

    return a.path.compare (b.path) < 0;
}

void sortSampleFilesByTags (juce::StringArray& files)
{
    std::vector<BinSortEntry> entries;
    entries.reserve ((size_t) files.size());

    for (int i = 0; i < files.size(); ++i)
    {
        const auto tags = FileNameTags::readTags (files[i]);
        entries.push_back ({ files[i], i, tags.velocity, tags.roundRobin });
    }

    std::stable_sort (entries.begin(), entries.end(), comesBeforeInTagOrder);

    // The records hold their own strings, so the list can be emptied before it is refilled.
    files.clearQuick();

    for (const auto& entry : entries)
        files.add (entry.path);
}
} // namespace kestorpad
