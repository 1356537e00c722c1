/*
 * Listens to one plug-in from construction to destruction and turns its callbacks into log events
 * and counters. State changes and gestures are counted and posted at once; value changes only
 * raise a tally. Gestures and value changes are ignored until watchParameters has set its flag.
 * describe later reads the same atomics for the report.
 */
#include "ProjectChangeWatch.h"
#include "PluginReport.h"

namespace kpadhost
{
// tallies is declared before numParameters and so initialised first, which is why its size comes
// from p. A plug-in with 0 parameters still gets one tally.
ProjectChangeWatch::ProjectChangeWatch (juce::AudioProcessor& p, int k, EventLog& eventLog)
    : plugin (p), instance (k), log (eventLog),
      tallies (new ParameterTally[(size_t) juce::jmax (1, p.getParameters().size())]),
      numParameters (p.getParameters().size())
{
    // Registered last, since a callback may come from another thread at once and needs the
    // tallies.
    plugin.addListener (this);
}

ProjectChangeWatch::~ProjectChangeWatch()
{
    plugin.removeListener (this);
}

void ProjectChangeWatch::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (! details.nonParameterStateChanged)
        return;

    // The posted number is the increment's own result, so two threads reporting together get
    // different counts.
    const auto count = ++stateChanges;
    log.post ("state_changed", JsonObject().with ("instance", instance).with ("count", count));
}

void ProjectChangeWatch::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    if (watchingParameters.load() && juce::isPositiveAndBelow (index, numParameters))
        ++tallies[(size_t) index].changes;
}

void ProjectChangeWatch::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    if (! watchingParameters.load())
        return;

    if (juce::isPositiveAndBelow (index, numParameters))
        ++tallies[(size_t) index].begins;

    // An index out of range is not tallied but is still posted, with empty id and name.
    postGesture ("gesture_begin", index);
}

void ProjectChangeWatch::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    if (! watchingParameters.load())
        return;

    if (juce::isPositiveAndBelow (index, numParameters))
        ++tallies[(size_t) index].ends;

    postGesture ("gesture_end", index);
}

juce::var ProjectChangeWatch::describeParameter (int index) const
{
    auto* parameter = plugin.getParameters()[index];
    // Only hosted parameters carry an ID; for others it stays empty.
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

    return JsonObject()
        .with ("index", index)
        .with ("id", hosted != nullptr ? hosted->getParameterID() : juce::String())
        .with ("name", parameter != nullptr ? parameter->getName (128) : juce::String());
}

void ProjectChangeWatch::postGesture (const char* name, int index)
{
    auto event = describeParameter (index);
    event.getDynamicObject()->setProperty ("instance", instance);
    log.post (name, event);
}

juce::var ProjectChangeWatch::describe() const
{
    juce::Array<juce::var> touched;

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& tally = tallies[(size_t) i];

        // An unmatched begin or end is enough to list a parameter.
        if (tally.begins == 0 && tally.ends == 0 && tally.changes == 0)
            continue;

        auto entry = describeParameter (i);
        entry.getDynamicObject()->setProperty ("gesture_begins", tally.begins.load());
        entry.getDynamicObject()->setProperty ("gesture_ends", tally.ends.load());
        entry.getDynamicObject()->setProperty ("value_changes", tally.changes.load());
        touched.add (entry);
    }

    return JsonObject().with ("state_changes", stateChanges.load()).with ("parameters", touched);
}
} // namespace kpadhost
