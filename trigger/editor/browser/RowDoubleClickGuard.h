#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** Tells a real double-click on a browser row from two quick single clicks at one spot whose
    first one changed what is listed there. The mouse counts clicks by place and time only: a
    folder opened from the right-most column moves the columns, so a quick second click at the
    same spot lands on another row, and the mouse reports it as a double-click on that row. Only
    two presses on the same list, on a row showing the same path, make a double-click; any other
    second click is a single click of its own. */
class RowDoubleClickGuard
{
public:
    /** A press on a row of a list (0..3 a browser column, -1 the BIN) that showed `path` when
        the button went down at `downTime`; `clicks` is the mouse's count of quick presses. */
    void pressed (int list, const juce::String& path, juce::Time downTime, int clicks);

    /** Whether the double-click the mouse reports on a row of `list`, now showing `path`, after
        the press at `downTime`, ends two presses on that row while it showed that path. */
    bool isDoubleClick (int list, const juce::String& path, juce::Time downTime) const;

private:
    struct Press
    {
        int list = -2;
        juce::String path;
        juce::Time downTime;
    };

    Press lastPress;
    bool lastPressRepeatsTheOneBefore = false;
};
} // namespace kestorpad
