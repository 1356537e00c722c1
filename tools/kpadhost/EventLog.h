#pragma once
#include <juce_core/juce_core.h>

namespace kpadhost
{
/** Events a running playback reports, posted from any thread but the audio thread and printed
    by the message thread as one JSON object a line. */
class EventLog
{
public:
    /** Queues {"event": name, ...fields}. */
    void post (const juce::String& name, juce::var fields = {});

    /** Prints what was queued, in order. */
    void flush();

private:
    juce::CriticalSection lock;
    juce::Array<juce::var> pending;
};
} // namespace kpadhost
