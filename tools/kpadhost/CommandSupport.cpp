/*
 * Holds the steps the host's commands share: setting up plug-in instances, reading their input
 * audio, saving their states and reporting in JSON. Steps that can fail return an error text,
 * empty on success, which failCommand can turn into output and an exit code. Instances are
 * numbered from 1, so instance k sits at index k - 1 of the plug-in list and of the per-instance
 * inputs.
 */
#include "CommandSupport.h"
#include "AudioThreadCounts.h"
#include "PluginReport.h"
#include "PluginStateFile.h"
#include <iostream>

namespace kpadhost
{
void printJson (const juce::var& object)
{
    std::cout << juce::JSON::toString (object, true).toStdString() << std::endl;
}

// The error goes to stderr for people and as JSON to stdout, so a program reading stdout gets an
// object on failure too.
int failCommand (const juce::String& message)
{
    std::cerr << "kpadhost: " << message << std::endl;
    printJson (JsonObject().with ("error", message));
    return 1;
}

// The order within an instance matters: layout, then state, then parameters, so that a request
// overrides the value a restored state brought. It stops at the first failure and leaves the
// instances loaded so far in `plugins`.
juce::String setUpInstances (const HostOptions& options, double rate, PluginList& plugins,
                             juce::Array<juce::var>& parametersSet,
                             const std::function<void (int, HostedPlugin&)>& afterLoad)
{
    for (int k = 1; k <= options.instances; ++k)
    {
        juce::String error;
        auto loaded = HostedPlugin::load (options.bundle, rate, options.blockSize, error);

        if (loaded == nullptr)
            return error;

        // In the caller's list from here on, so whatever afterLoad attached goes before it.
        plugins.push_back (std::move (loaded));
        auto& plugin = *plugins.back();

        if (afterLoad)
            afterLoad (k, plugin);

        const auto layout = makeLayout (options.monoMain, options.sidechainMode);

        if (! plugin.applyLayout (layout))
            return "the plug-in refused the bus layout " + describeLayout ({ layout.getChannelSet (true, 0),
                                                                             layout.getChannelSet (true, 1),
                                                                             layout.getChannelSet (false, 0) });

        const auto stateFile = options.statesIn.forInstance (k);

        if (stateFile != juce::File() && ! restoreStateFromFile (plugin.processor(), stateFile, error))
            return error;

        for (const auto& request : options.parameters)
        {
            // Instance 0 in a request stands for every instance.
            if (request.instance != 0 && request.instance != k)
                continue;

            const auto refusal = applyParameterRequest (plugin.processor(), request);

            if (refusal.isNotEmpty())
                return refusal;

            auto entry = describeParameter (*findParameter (plugin.processor(), request.key));
            entry.getDynamicObject()->setProperty ("instance", k);
            entry.getDynamicObject()->setProperty ("key", request.key);
            entry.getDynamicObject()->setProperty ("request", request.value);
            parametersSet.add (entry);
        }
    }

    // Locks taken by the plug-in's own code are counted apart from the host framework's.
    AudioThreadCounts::attributeLocksTo (options.bundle);
    return {};
}

juce::String InputAudio::read (const HostOptions& o)
{
    // Only the address is kept, for forInstance and sampleRate, so `o` must live as long as those
    // are called.
    options = &o;
    // Sized before reading: the instance numbers in inputs.own must lie in 1 to o.instances to
    // index it.
    own.assign ((size_t) o.instances, {});
    juce::String error;

    if (o.inputs.common != juce::File() && ! readAudioFile (o.inputs.common, common, error))
        return error;

    for (const auto& [instance, file] : o.inputs.own)
        if (! readAudioFile (file, own[(size_t) instance - 1], error))
            return error;

    if (o.sidechain != juce::File() && ! readAudioFile (o.sidechain, sidechain, error))
        return error;

    return {};
}

const AudioFileData& InputAudio::forInstance (int instance) const
{
    return options->inputs.own.count (instance) != 0 ? own[(size_t) instance - 1] : common;
}

double InputAudio::sampleRate() const
{
    // The common input sets the rate; without one, instance 1's own input (the parser insists on it).
    if (options->sampleRate > 0.0)
        return options->sampleRate;

    return (options->inputs.common != juce::File() ? common : forInstance (1)).sampleRate;
}

juce::var describeAudioFile (const juce::File& file, const AudioFileData& data)
{
    return JsonObject()
        .with ("file", file.getFullPathName())
        .with ("channels", data.audio.getNumChannels())
        .with ("frames", data.audio.getNumSamples())
        .with ("sample_rate", data.sampleRate)
        .with ("level", describeLevel (peakOf (data.audio)));
}

juce::var describeTransport (const HostOptions& options)
{
    const auto mode = options.transport == TransportMode::playing ? "playing"
                    : options.transport == TransportMode::stopped ? "stopped" : "none";
    return JsonObject()
        .with ("mode", mode)
        .with ("start_sample", options.startSample)
        .with ("bpm", options.bpm);
}

juce::var observedDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    const auto inPeak = peakOf (input), outPeak = peakOf (output);

    // Silence has no onset: a threshold of 0 would match frame 0 and report a delay that means
    // nothing.
    if (inPeak <= 0.0f || outPeak <= 0.0f)
        return {};

    // Each signal is held against a tenth of its own peak, so a plain gain change does not shift
    // the result. An input of peak 0.8 that reaches 0.08 at frame 100 and an output of peak 0.4
    // that reaches 0.04 at frame 612 give 512. An output that rises earlier gives a negative
    // number.
    return firstFrameAtOrAbove (output, outPeak * 0.1f) - firstFrameAtOrAbove (input, inPeak * 0.1f);
}

juce::String saveStates (const HostOptions& options, PluginList& plugins, juce::Array<juce::var>& written)
{
    written.clear();

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        // A removed instance still counts in plugins.size(), so the others keep their numbers.
        const auto file = plugins[i] != nullptr ? options.statesOut.outputForInstance ((int) i + 1, (int) plugins.size())
                                                : juce::File();   // a removed instance has no state
        juce::String error;

        if (file != juce::File() && ! saveStateToFile (plugins[i]->processor(), file, error))
            return error;

        // One entry per instance, null where nothing was saved, so index i belongs to instance i +
        // 1.
        written.add (file != juce::File() ? juce::var (file.getFullPathName()) : juce::var());
    }

    return {};
}
} // namespace kpadhost
