/*
 * Carries out the info and render commands, hands play to runPlay, and turns parsed options into a
 * JSON report and an exit code. Both commands here load their instances through setUpInstances,
 * prepare them, and leave through failCommand at the first step that reports an error. A render
 * then passes the processors, the input buffers and the play head to renderSideBySide, saves the
 * states, writes the WAV files and prints its report last. Instances are numbered from 1 in
 * options and reports, while the containers here are indexed from 0.
 */
#include "Commands.h"
#include "BlockRenderer.h"
#include "CommandSupport.h"
#include "HostPlayHead.h"
#include "HostedPlugin.h"
#include "PluginReport.h"

namespace kpadhost
{
namespace
{
constexpr double defaultInfoRate = 48000.0;

juce::var describeTextChecks (juce::AudioProcessor& plugin, const std::vector<ParameterRequest>& checks)
{
    juce::Array<juce::var> list;

    for (const auto& check : checks)
    {
        auto* parameter = findParameter (plugin, check.key);

        if (parameter == nullptr)
        {
            // An unknown key gets an entry of its own instead of ending the command, so the list
            // keeps one entry per check, in the order asked.
            list.add (JsonObject().with ("key", check.key).with ("text", check.value).with ("error", "unknown parameter"));
            continue;
        }

        // The text is converted to a value and that value back to text, so the report shows how
        // the plug-in understood it; the parameter itself is not set here.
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
    // No audio file is read here that could supply a rate, so without a positive one in the
    // options the default applies.
    const auto rate = options.sampleRate > 0.0 ? options.sampleRate : defaultInfoRate;
    juce::String error;
    // Layouts are probed on an instance of its own, released before the next one is loaded, so the
    // rest of the report describes an instance that was never probed.
    auto probeInstance = HostedPlugin::load (options.bundle, rate, options.blockSize, error);

    if (probeInstance == nullptr)
        return failCommand (error);

    const auto probes = probeLayouts (probeInstance->processor());
    probeInstance.reset();

    PluginList plugins;
    juce::Array<juce::var> parametersSet;
    // The report covers a single instance, so a copy of the options overrides a larger --instances
    // and leaves the caller's options as they were.
    auto options1 = options;
    options1.instances = 1;
    error = setUpInstances (options1, rate, plugins, parametersSet);

    if (error.isNotEmpty())
        return failCommand (error);

    auto& plugin = *plugins.front();
    auto& processor = plugin.processor();
    // Latency and tail can depend on the rate and block size, so the instance is prepared before
    // the report asks for them.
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

int runRender (const HostOptions& options)
{
    InputAudio inputs;
    auto error = inputs.read (options);

    if (error.isNotEmpty())
        return failCommand (error);

    // The rate may come from the input files, which is why they are read before any plug-in is
    // loaded.
    const auto rate = inputs.sampleRate();
    PluginList plugins;
    juce::Array<juce::var> parametersSet;
    error = setUpInstances (options, rate, plugins, parametersSet);

    if (error.isNotEmpty())
        return failCommand (error);

    // Built in every transport mode; with TransportMode::none the renderer gets a null pointer in
    // its place.
    HostPlayHead playHead (rate, options.bpm);
    playHead.setPlaying (options.transport == TransportMode::playing);
    playHead.setPosition (options.startSample);

    std::vector<juce::AudioProcessor*> processors;
    int maxLatency = 0;

    for (auto& plugin : plugins)
    {
        plugin->prepare (rate, options.blockSize);
        processors.push_back (&plugin->processor());
        // Only latency known by now can lengthen the run. The report asks each instance again
        // after rendering, so its figure may differ from the one used here.
        maxLatency = juce::jmax (maxLatency, plugin->getLatencySamples());
    }

    RenderRequest request;
    // The request holds pointers into `inputs`, whose buffers must stay alive and in place until
    // the render returns.
    request.mainInput = &inputs.common.audio;
    request.sidechainInput = options.sidechain != juce::File() ? &inputs.sidechain.audio : nullptr;
    request.blockSize = options.blockSize;
    int longestInput = 0;

    for (int k = 1; k <= options.instances; ++k)
    {
        request.instanceInputs.push_back (&inputs.forInstance (k).audio);
        longestInput = juce::jmax (longestInput, inputs.forInstance (k).audio.getNumSamples());
    }

    // One length serves all instances. Inputs of 48000 and 30000 frames with latencies of 0 and
    // 512 run for 48512 frames; --tail 0 makes that 48000, because only a negative tailFrames
    // selects the latency.
    request.totalFrames = longestInput + (options.tailFrames >= 0 ? options.tailFrames : maxLatency);

    AudioThreadCounts counts;
    const auto outputs = renderSideBySide (processors, request,
                                           options.transport == TransportMode::none ? nullptr : &playHead, &counts);
    HostedPlugin::pumpMessages (50);   // lets latency changes posted while processing arrive

    for (auto& plugin : plugins)   // a loaded machine can take longer to deliver them
        plugin->waitForLatencyNotification();

    juce::Array<juce::var> statesWritten;
    // Saving comes before the WAV files, so a failure here ends the command with no audio output
    // written.
    error = saveStates (options, plugins, statesWritten);

    if (error.isNotEmpty())
        return failCommand (error);

    juce::Array<juce::var> instanceReports;

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        const auto k = (int) i + 1;
        // The empty second member means no instance has an output path of its own, so the names
        // all derive from --out.
        const auto file = InstanceFiles { options.output, {} }.outputForInstance (k, (int) plugins.size());

        if (! writeWavFile (file, outputs[i], rate, options.outputFormat, error))
            return failCommand (error);

        instanceReports.add (JsonObject()
                                 .with ("instance", k)
                                 .with ("input", options.inputs.forInstance (k).getFullPathName())
                                 .with ("output", file.getFullPathName())
                                 .with ("state_out", statesWritten[(int) i])
                                 .with ("latency_samples", plugins[i]->getLatencySamples())
                                 .with ("level", describeLevel (peakOf (outputs[i])))
                                 .with ("observed_delay_samples", observedDelay (inputs.forInstance (k).audio, outputs[i])));
    }

    // The top-level latency and state file are those of instance 1; the values of each instance
    // are under "instances".
    printJson (JsonObject()
                   .with ("plugin", plugins.front()->description().name)
                   .with ("sample_rate", rate)
                   .with ("block_size", options.blockSize)
                   .with ("frames", request.totalFrames)
                   .with ("main_layout", options.monoMain ? "mono" : "stereo")
                   .with ("sidechain_layout", describeChannelSet (makeLayout (options.monoMain, options.sidechainMode).getChannelSet (true, 1)))
                   .with ("transport", describeTransport (options))
                   .with ("latency_samples", plugins.front()->getLatencySamples())
                   .with ("input", options.inputs.common != juce::File() ? describeAudioFile (options.inputs.common, inputs.common) : juce::var())
                   .with ("sidechain", options.sidechain != juce::File() ? describeAudioFile (options.sidechain, inputs.sidechain) : juce::var())
                   .with ("parameters_set", parametersSet)
                   .with ("instances", instanceReports)
                   .with ("audio_thread", counts.describe())
                   .with ("state_out", statesWritten[0]));
    return 0;
}
} // namespace

int runCommand (const HostOptions& options)
{
    if (options.command == "info")
        return runInfo (options);

    // Whatever is neither info nor play is rendered, which relies on parseHostOptions having
    // refused unknown command names.
    return options.command == "play" ? runPlay (options) : runRender (options);
}
} // namespace kpadhost
