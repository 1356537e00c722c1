#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** What the editor reads of the world besides its processor: the clock, the
    mouse position and the modifier keys. The editor's tick and handlers read
    them only through this object, so a test can install its own and drive
    time and input without waiting or a real pointer. Message thread only. */
class EditorEnvironment
{
public:
    virtual ~EditorEnvironment() = default;

    /** A monotonic millisecond clock with sub-millisecond resolution. */
    virtual double getMillisecondCounterHiRes() const;

    /** The main mouse position in logical screen pixels. */
    virtual juce::Point<float> getMouseScreenPosition() const;

    /** The keyboard modifiers and mouse buttons held right now. */
    virtual juce::ModifierKeys getCurrentModifiersRealtime() const;

    /** The one that reads the real clock, mouse and keyboard. */
    static EditorEnvironment& getSystem();
};

} // namespace kestorpad
