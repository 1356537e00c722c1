#pragma once
#include "EditorEnvironment.h"

namespace kestorpad
{
/** The real pointer in one read. On X11 that is a single synchronous pointer query, which gives
    the position and the mouse buttons together (JUCE's own calls make one query for each); the
    keyboard modifiers are the ones JUCE keeps from key events. Message thread only. */
PointerState readSystemPointer();
} // namespace kestorpad
