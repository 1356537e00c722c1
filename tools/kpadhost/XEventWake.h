#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kpadhost
{
/** The framework reads X events when the X connection has bytes to read. A round trip to the X
    server made outside that reading (as embedding a plug-in's window does on a timer) also takes
    in any event already waiting, and such an event, a window manager's close request say, then
    waits unread until something else arrives. After such calls this has the X server send the
    window a harmless event when any is waiting, so the framework reads them all. Nothing on
    platforms without X. */
void wakeEventReading (juce::ComponentPeer* windowPeer);
} // namespace kpadhost
