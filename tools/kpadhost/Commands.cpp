#include "Commands.h"
#include "BlockRenderer.h"
#include "HostPlayHead.h"
#include "HostedPlugin.h"
#include "PluginReport.h"
#include "PluginStateFile.h"
#include <iostream>

namespace kpadhost
{
namespace
{
constexpr double defaultInfoRate = 48000.0;

void printJson (const juce::var& report)
{
    std::cout << juce::JSON::toString (report).toStdString() << std::endl;
}

int fail (const juce::String& message)
{
    std::cerr << "kpadhost: " << message << std::endl;
    printJson (JsonObject().with ("error", message));
    return 1;
}

using PluginList = std::vector<std::unique_ptr<HostedPlugin>>;

/** Loads, lays out and sets up the instances the options ask for; empty string on success. */
juce::String setUpInstances (const HostOptions& options, double rate, PluginList& plugins,
                             juce::Array<juce::var>& parametersSet)
{
    for (int k = 1; k <= options.instances; ++k)
    {
        juce::String error;
        auto plugin = HostedPlugin::load (options.bundle, rate, options.blockSize, error);

        if (plugin == nullptr)
            return error;

        const auto layout = makeLayout (options.monoMain, options.sidechainMode);

        if (! plugin->applyLayout (layout))
            return "the plug-in refused the bus layout " + describeLayout ({ layout.getChannelSet (true, 0),
                                                                             layout.getChannelSet (true, 1),
                                                                             layout.getChannelSet (false, 0) });

        if (options.stateIn != juce::File() && ! restoreStateFromFile (plugin->processor(), options.stateIn, error))
            return error;

        for (const auto& request : options.parameters)
        {
            if (request.instance != 0 && request.instance != k)
                continue;

            const auto refusal = applyParameterRequest (plugin->processor(), request);

            if (refusal.isNotEmpty())
                return refusal;

            auto entry = describeParameter (*findParameter (plugin->processor(), request.key));
            entry.getDynamicObject()->setProperty ("instance", k);
            entry.getDynamicObject()->setProperty ("key", request.key);
            entry.getDynamicObject()->setProperty ("request", request.value);
            parametersSet.add (entry);
        }

        plugins.push_back (std::move (plugin));
    }

    return {};
}

juce::var describeTextChecks (juce::AudioProcessor& plugin, const std::vector<ParameterRequest>& checks)
{
    juce::Array<juce::var> list;

    for (const auto& check : checks)
    {
        auto* parameter = findParameter (plugin, check.key);

        if (parameter == nullptr)
        {
            list.add (JsonObject().with ("key", check.key).with ("text", check.value).with ("error", "unknown parameter"));
            continue;
        }

        const auto value = parameter->getValueForText (check.value);
        list.add (JsonObject()
                      .with ("key", check.key)
                      .with ("text", check.value)
                      .with ("value", value)
                      .with ("value_text", parameter->getText (value, 128)));
    }

    return list;
}

int runInfo (const HostOptions& options)
{
    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : defaultInfoRate;
    juce::String error;
    auto probeInstance = HostedPlugin::load (options.bundle, rate, options.blockSize, error);

    if (probeInstance == nullptr)
        return fail (error);

    const auto probes = probeLayouts (probeInstance->processor());
    probeInstance.reset();

    PluginList plugins;
    juce::Array<juce::var> parametersSet;
    auto options1 = options;
    options1.instances = 1;
    error = setUpInstances (options1, rate, plugins, parametersSet);

    if (error.isNotEmpty())
        return fail (error);

    auto& plugin = *plugins.front();
    auto& processor = plugin.processor();
    plugin.prepare (rate, options.blockSize);

    printJson (JsonObject()
                   .with ("class", describeClass (plugin.description()))
                   .with ("accepts_midi", processor.acceptsMidi())
                   .with ("produces_midi", processor.producesMidi())
                   .with ("buses", describeBuses (processor))
                   .with ("layouts", describeLayoutProbes (probes))
                   .with ("parameters", describeParameters (processor))
                   .with ("parameters_set", parametersSet)
                   .with ("text_checks", describeTextChecks (processor, options.textChecks))
                   .with ("sample_rate", rate)
                   .with ("block_size", options.blockSize)
                   .with ("latency_samples", plugin.getLatencySamples())
                   .with ("tail_seconds", processor.getTailLengthSeconds()));
    return 0;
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

/** Frames between the first loud frame of the input and of the output (a tenth of each
    signal's own peak), which for a delayed dry signal is the delay; null when either is silent. */
juce::var observedDelay (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output)
{
    const auto inPeak = peakOf (input), outPeak = peakOf (output);

    if (inPeak <= 0.0f || outPeak <= 0.0f)
        return {};

    return firstFrameAtOrAbove (output, outPeak * 0.1f) - firstFrameAtOrAbove (input, inPeak * 0.1f);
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

int runRender (const HostOptions& options)
{
    juce::String error;
    AudioFileData input, sidechain;
    std::vector<AudioFileData> ownInputs ((size_t) options.instances);

    if (options.input != juce::File() && ! readAudioFile (options.input, input, error))
        return fail (error);

    for (const auto& [instance, file] : options.instanceInputs)
        if (! readAudioFile (file, ownInputs[(size_t) instance - 1], error))
            return fail (error);

    const auto inputOf = [&] (int instance) -> const AudioFileData&
    {
        return options.instanceInputs.count (instance) != 0 ? ownInputs[(size_t) instance - 1] : input;
    };

    if (options.sidechain != juce::File() && ! readAudioFile (options.sidechain, sidechain, error))
        return fail (error);

    // The common input sets the rate; without one, instance 1's own input (the parser insists on it).
    const auto rate = options.sampleRate > 0.0 ? options.sampleRate
                    : (options.input != juce::File() ? input : inputOf (1)).sampleRate;

    PluginList plugins;
    juce::Array<juce::var> parametersSet;
    error = setUpInstances (options, rate, plugins, parametersSet);

    if (error.isNotEmpty())
        return fail (error);

    HostPlayHead playHead (rate, options.bpm);
    playHead.setPlaying (options.transport == TransportMode::playing);
    playHead.setPosition (options.startSample);

    std::vector<juce::AudioProcessor*> processors;
    int maxLatency = 0;

    for (auto& plugin : plugins)
    {
        plugin->prepare (rate, options.blockSize);
        processors.push_back (&plugin->processor());
        maxLatency = juce::jmax (maxLatency, plugin->getLatencySamples());
    }

    RenderRequest request;
    request.mainInput = &input.audio;
    request.sidechainInput = options.sidechain != juce::File() ? &sidechain.audio : nullptr;
    request.blockSize = options.blockSize;
    int longestInput = 0;

    for (int k = 1; k <= options.instances; ++k)
    {
        request.instanceInputs.push_back (&inputOf (k).audio);
        longestInput = juce::jmax (longestInput, inputOf (k).audio.getNumSamples());
    }

    request.totalFrames = longestInput + (options.tailFrames >= 0 ? options.tailFrames : maxLatency);

    const auto outputs = renderSideBySide (processors, request,
                                           options.transport == TransportMode::none ? nullptr : &playHead);
    HostedPlugin::pumpMessages (50);   // lets latency changes posted while processing arrive

    juce::Array<juce::var> instanceReports;

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        const auto file = outputFileForInstance (options.output, (int) i + 1, (int) plugins.size());

        if (! writeWavFile (file, outputs[i], rate, options.outputFormat, error))
            return fail (error);

        const auto k = (int) i + 1;
        instanceReports.add (JsonObject()
                                 .with ("instance", k)
                                 .with ("input", inputFileForInstance (options, k).getFullPathName())
                                 .with ("output", file.getFullPathName())
                                 .with ("latency_samples", plugins[i]->getLatencySamples())
                                 .with ("level", describeLevel (peakOf (outputs[i])))
                                 .with ("observed_delay_samples", observedDelay (inputOf (k).audio, outputs[i])));
    }

    if (options.stateOut != juce::File() && ! saveStateToFile (plugins.front()->processor(), options.stateOut, error))
        return fail (error);

    printJson (JsonObject()
                   .with ("plugin", plugins.front()->description().name)
                   .with ("sample_rate", rate)
                   .with ("block_size", options.blockSize)
                   .with ("frames", request.totalFrames)
                   .with ("main_layout", options.monoMain ? "mono" : "stereo")
                   .with ("sidechain_layout", describeChannelSet (makeLayout (options.monoMain, options.sidechainMode).getChannelSet (true, 1)))
                   .with ("transport", describeTransport (options))
                   .with ("latency_samples", plugins.front()->getLatencySamples())
                   .with ("input", options.input != juce::File() ? describeAudioFile (options.input, input) : juce::var())
                   .with ("sidechain", options.sidechain != juce::File() ? describeAudioFile (options.sidechain, sidechain) : juce::var())
                   .with ("parameters_set", parametersSet)
                   .with ("instances", instanceReports)
                   .with ("state_out", options.stateOut != juce::File() ? juce::var (options.stateOut.getFullPathName()) : juce::var()));
    return 0;
}
} // namespace

juce::File outputFileForInstance (const juce::File& output, int instance, int numInstances)
{
    if (numInstances <= 1)
        return output;

    return output.getSiblingFile (output.getFileNameWithoutExtension() + "-" + juce::String (instance)
                                  + output.getFileExtension());
}

int runCommand (const HostOptions& options)
{
    return options.command == "info" ? runInfo (options) : runRender (options);
}
} // namespace kpadhost
