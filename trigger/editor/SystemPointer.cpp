// JUCE's X11 declarations (the display and its dynamically loaded Xlib functions) are only
// visible with this set before the first JUCE header; the build compiles this file without the
// precompiled header for that reason.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "SystemPointer.h"

namespace kestorpad
{
namespace
{
PointerState readThroughJuce()
{
    return { juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(),
             juce::ModifierKeys::getCurrentModifiersRealtime() };
}

#if JUCE_LINUX || JUCE_BSD
/** The position in logical pixels as JUCE gives it for a position in physical pixels. */
juce::Point<float> toLogicalScreen (juce::Point<float> physical)
{
    auto& desktop = juce::Desktop::getInstance();
    const auto logical = desktop.getDisplays().physicalToLogical (physical);
    const auto globalScale = desktop.getGlobalScaleFactor();
    return globalScale != 1.0f ? logical / globalScale : logical;
}

int mouseButtonFlags (unsigned int mask) noexcept
{
    return ((mask & Button1Mask) != 0 ? juce::ModifierKeys::leftButtonModifier : 0)
         | ((mask & Button2Mask) != 0 ? juce::ModifierKeys::middleButtonModifier : 0)
         | ((mask & Button3Mask) != 0 ? juce::ModifierKeys::rightButtonModifier : 0);
}
#endif
} // namespace

PointerState readSystemPointer()
{
#if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return readThroughJuce();

    auto* x11 = juce::X11Symbols::getInstance();
    ::Window root, child;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    bool answered = false;
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        answered = x11->xQueryPointer (display, x11->xRootWindow (display, x11->xDefaultScreen (display)),
                                       &root, &child, &x, &y, &windowX, &windowY, &mask) != False;
    }

    // Where the query fails JUCE reports the pointer at (-1, -1) and no button held.
    const auto position = answered ? juce::Point<float> ((float) x, (float) y) : juce::Point<float> (-1.0f, -1.0f);
    const auto buttons = answered ? mouseButtonFlags (mask) : 0;
    return { toLogicalScreen (position),
             juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (buttons) };
#else
    return readThroughJuce();
#endif
}
} // namespace kestorpad
