// Xlib's declarations come with the framework's X helpers; nothing else in this file uses them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XEventWake.h"

namespace kpadhost
{
void wakeEventReading (juce::ComponentPeer* windowPeer)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();

    if (windowPeer == nullptr || display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (x11->xEventsQueued (display, QueuedAlready) == 0)
        return;

    // A client message of a type nobody handles: the framework reads and drops it, and every
    // event taken in before it with it.
    static const auto wakeType = x11->xInternAtom (display, "KPADHOST_READ_EVENTS", False);
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) windowPeer->getNativeHandle();
    wake.xclient.message_type = wakeType;
    wake.xclient.format = 32;
    x11->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x11->xFlush (display);
}
} // namespace kpadhost
