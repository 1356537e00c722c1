#include "PathRepeatFilter.h"

namespace kestorpad
{
PathRepeatFilter::PathRepeatFilter (int expectedPaths)
{
    seen.reserve ((size_t) juce::jmax (0, expectedPaths));
}

bool PathRepeatFilter::isNew (const juce::String& path)
{
    // equalsIgnoreCase compares the upper-cased characters one by one: two paths are equal
    // that way exactly when their upper-cased texts are.
    return seen.insert (path.toUpperCase()).second;
}
} // namespace kestorpad
