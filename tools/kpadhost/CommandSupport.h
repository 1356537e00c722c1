#pragma once
#include "HostOptions.h"
#include "HostedPlugin.h"
#include <functional>
#include <memory>
#include <vector>

namespace kpadhost
{
using PluginList = std::vector<std::unique_ptr<HostedPlugin>>;

/** Prints one JSON object on a line of its own and flushes, so a reader sees it at once. */
void printJson (const juce::var& object);

/** Reports a failed command on stderr and as JSON on stdout; returns the exit code 1. */
int failCommand (const juce::String& message);

/** Loads, lays out and sets up the instances the options ask for: each gets its state file,
    then the parameter requests. `afterLoad`, when given, sees each instance before its state
    is restored (where a host attaches its listeners). Empty string on success. */
juce::String setUpInstances (const HostOptions& options, double rate, PluginList& plugins,
                             juce::Array<juce::var>& parametersSet,
                             const std::function<void (int instance, HostedPlugin&)>& afterLoad = {});

/** The audio files a render or a playback reads: the common input, each instance's own, and
    the sidechain. */
struct InputAudio
{
    AudioFileData common, sidechain;
    std::vector<AudioFileData> own;   // per instance; empty buffers where the instance reads the common one
    const HostOptions* options = nullptr;

    /** Reads every file the options name; empty string on success. */
    juce::String read (const HostOptions&);

    const AudioFileData& forInstance (int instance) const;

    /** The rate the options ask for, else the common input's, else instance 1's. */
    double sampleRate() const;
};

juce::var describeAudioFile (const juce::File& file, const AudioFileData& data);
juce::var describeTransport (const HostOptions& options);

/** Frames between the first loud frame of the input and of the output (a tenth of each
    signal's own peak), which for a delayed dry signal is the delay; null when either is silent. */
juce::var observedDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output);

/** Saves each instance's state where --state-out asks; empty string on success. Fills
    `written` with the file of each instance (void where none was asked for). */
juce::String saveStates (const HostOptions& options, PluginList& plugins, juce::Array<juce::var>& written);
} // namespace kpadhost
