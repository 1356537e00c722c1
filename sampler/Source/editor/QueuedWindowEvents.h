#pragma once

namespace zolvadeck
{
// Hands JUCE the window-system events that Xlib has already read but nobody
// has handled. Xlib reads every event that arrives while it waits for a reply
// into its own queue, where the event loop's poll no longer sees it, and JUCE
// asks the X server things on its own timers (the focus check of its window
// manager, for one). So a close request can wait there until some other event
// arrives. While the editor repainted every tick its paints kept events
// coming; an editor that paints nothing calls this once a tick. It asks the
// server nothing itself, and does nothing without an X display.
void handleQueuedWindowEvents();
} // namespace zolvadeck
