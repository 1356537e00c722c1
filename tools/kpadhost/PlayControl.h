#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** What a test asks of a running playback from outside: SIGTERM and SIGINT (on Windows also
    Ctrl+C, Ctrl+Break and closing the console) ask for an orderly stop, and a control file,
    written whole (for example under another name, then renamed), holds one request a line. The
    host deletes the file once it has read it. */
class PlayControl
{
public:
    explicit PlayControl (juce::File controlFile);
    ~PlayControl();

    bool stopSignalled() const noexcept;

    /** The lines of the control file when one has appeared since the last call; else none. */
    juce::StringArray takeRequests();

private:
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (PlayControl)
};
} // namespace kpadhost
