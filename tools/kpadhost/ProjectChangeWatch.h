#pragma once
#include "EventLog.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>

namespace kpadhost
{
/** Watches one hosted instance for what makes a host mark its project modified: the plug-in's
    non-parameter state-change notifications and its parameter gestures. Each is posted as an
    event when it happens and counted for the final report. The framework calls listeners on
    whichever thread the plug-in used; value changes may come on the audio thread, so they are
    only counted, with atomics. */
class ProjectChangeWatch final : private juce::AudioProcessorListener
{
public:
    ProjectChangeWatch (juce::AudioProcessor& plugin, int instance, EventLog& log);
    ~ProjectChangeWatch() override;

    /** Starts counting parameter gestures and changes: the host's own setting up, which goes
        through the same calls, is not the plug-in's doing. State changes count from the start. */
    void watchParameters() noexcept { watchingParameters = true; }

    int getStateChanges() const noexcept { return stateChanges.load(); }

    /** {"state_changes": n, "parameters": [{id, name, gesture_begins, gesture_ends, value_changes}]}
        listing only the parameters that saw anything. */
    juce::var describe() const;

private:
    struct ParameterTally
    {
        std::atomic<int> begins { 0 }, ends { 0 }, changes { 0 };
    };

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    void postGesture (const char* name, int index);
    juce::var describeParameter (int index) const;

    juce::AudioProcessor& plugin;
    const int instance;
    EventLog& log;
    std::atomic<int> stateChanges { 0 };
    std::atomic<bool> watchingParameters { false };
    std::unique_ptr<ParameterTally[]> tallies;
    const int numParameters;
};
} // namespace kpadhost
