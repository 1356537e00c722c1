#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace kestorpad
{
/** What a file chooser is opened with. */
struct FileChooserRequest
{
    juce::String title;
    juce::File initialFolder;   // File() when there is none
    juce::String patterns;      // wildcards separated by ';'
    int flags = 0;              // juce::FileBrowserComponent flags
};

/** The pointer as one read saw it. */
struct PointerState
{
    juce::Point<float> screenPosition;   // the main mouse, in logical screen pixels
    juce::ModifierKeys modifiers;        // the keyboard modifiers and mouse buttons held
};

/** What the editor reads of the world besides its processor: the clock, the
    pointer (mouse position, modifier keys and buttons), and the file choosers it opens. The
    editor's tick and handlers reach them only through this object, so a test
    can install its own and drive time, input and choices without waiting, a
    real pointer or a dialog. Message thread only. */
class EditorEnvironment
{
public:
    virtual ~EditorEnvironment() = default;

    /** A monotonic millisecond clock with sub-millisecond resolution. */
    virtual double getMillisecondCounterHiRes() const;

    /** The mouse position and the modifiers held right now, in one read: each read asks the
        window system synchronously, so the tick reads once and shares what it got. */
    virtual PointerState readPointer() const;

    /** Opens an asynchronous file chooser. onChosen is called once on the message
        thread with the chosen file, or File() when the user cancelled. The returned
        chooser stays open while it exists; destroying it closes it without a call.
        It may be null (a chooser that is not a juce::FileChooser). */
    virtual std::unique_ptr<juce::FileChooser> launchFileChooser (const FileChooserRequest& request,
                                                                   std::function<void (const juce::File&)> onChosen);

    /** How long a file job the editor has just started may keep the window thread before its
        result is left to a later tick: a few milliseconds lets a local folder's listing land in
        the same frame as the click, while a slow or hung share costs the window no more. -1
        waits for the result however long it takes (tests that want the old, synchronous order). */
    virtual int getFileJobGraceMs() const { return 40; }

    /** The one that reads the real clock, mouse and keyboard and opens real choosers. */
    static EditorEnvironment& getSystem();
};

} // namespace kestorpad
