#pragma once
#include <juce_core/juce_core.h>
#include <unordered_set>

namespace kestorpad
{
/** Tells a path from one seen before, ignoring letter case as
    juce::String::equalsIgnoreCase does (character by character, upper-cased),
    in constant time per path: dropping the repeats of a folder of tens of
    thousands of files stays linear. */
class PathRepeatFilter
{
public:
    explicit PathRepeatFilter (int expectedPaths = 0);

    /** True for a path not seen before, which is remembered; false for a repeat. */
    bool isNew (const juce::String& path);

private:
    std::unordered_set<juce::String> seen;
};
} // namespace kestorpad
