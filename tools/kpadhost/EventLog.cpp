/*
 * Merges an event's name and fields into one object, queues it under a lock, and on flush passes
 * the queued objects to printJson.
 */
#include "EventLog.h"
#include "CommandSupport.h"

namespace kpadhost
{
void EventLog::post (const juce::String& name, juce::var fields)
{
    juce::DynamicObject::Ptr event (new juce::DynamicObject());
    event->setProperty ("event", name);

    if (auto* extra = fields.getDynamicObject())
        for (const auto& property : extra->getProperties())
            event->setProperty (property.name, property.value);

    const juce::ScopedLock sl (lock);
    pending.add (juce::var (event.get()));
}

void EventLog::flush()
{
    juce::Array<juce::var> due;

    {
        // The swap keeps the lock short: printing starts after its release, so a posting thread
        // doesn't wait for output.
        const juce::ScopedLock sl (lock);
        due.swapWith (pending);
    }

    for (const auto& event : due)
        printJson (event);
}
} // namespace kpadhost
