#include "RowDoubleClickGuard.h"

namespace kestorpad
{
void RowDoubleClickGuard::pressed (int list, const juce::String& path, juce::Time downTime, int clicks)
{
    lastPressRepeatsTheOneBefore = clicks >= 2 && list == lastPress.list && path == lastPress.path;
    lastPress = { list, path, downTime };
}

bool RowDoubleClickGuard::isDoubleClick (int list, const juce::String& path, juce::Time downTime) const
{
    // The double-click arrives when the second press is released, after that press has acted:
    // the row must still show what both presses were made on.
    return lastPressRepeatsTheOneBefore && downTime == lastPress.downTime && list == lastPress.list
        && path == lastPress.path;
}
} // namespace kestorpad
