#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE paints a Windows window's changes on the display's vertical blank, which it learns from
// DXGI. Where DXGI reports no output for the window's monitor (a machine without a display
// adapter, a remote or virtual display), no blank ever comes and every window would keep its
// first frame. While one lives, the program's windows (the editor, its menus) paint what changed
// at the display's rate from the message thread too. Elsewhere it does nothing.
class RepaintPump
{
public:
    RepaintPump();
    ~RepaintPump();

private:
    std::unique_ptr<juce::Timer> timer;

    JUCE_DECLARE_NON_COPYABLE (RepaintPump)
};
