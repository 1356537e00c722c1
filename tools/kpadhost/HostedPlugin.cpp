#include "HostedPlugin.h"
#include "Lv2Bundle.h"
#include "PluginBundlePath.h"
#include "PluginLatency.h"

namespace kpadhost
{
namespace
{
/** The plug-in classes of a VST3 bundle. */
juce::String findVst3Classes (juce::VST3PluginFormat& format, const juce::File& bundle,
                              juce::OwnedArray<juce::PluginDescription>& classes)
{
    format.findAllTypesForFile (classes, pluginLoadPath (bundle));
    return classes.isEmpty() ? "no VST3 plug-in class found in " + bundle.getFullPathName() : juce::String();
}

/** The plug-in an LV2 bundle describes. The framework's LV2 host finds plug-ins by URI in the
    folders it searched, the standard LV2 folders first: a bundle there with the same URI would
    be loaded in place of this one, so that is refused. */
juce::String findLv2Plugin (juce::LV2PluginFormat& format, const juce::File& bundle,
                            juce::OwnedArray<juce::PluginDescription>& classes)
{
    juce::String error;
    const auto uri = lv2PluginUriOf (bundle, error);

    if (uri.isEmpty())
        return error;

    const auto shadowing = lv2BundleShadowing (bundle, uri, format.getDefaultLocationsToSearch());

    if (shadowing != juce::File())
        return "the LV2 plug-in <" + uri + "> is also installed at " + shadowing.getFullPathName()
               + ", which an LV2 host loads in place of " + bundle.getFullPathName();

    format.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false);
    format.findAllTypesForFile (classes, uri);
    return classes.isEmpty() ? "the LV2 plug-in <" + uri + "> in " + bundle.getFullPathName() + " could not be read"
                             : juce::String();
}

template <typename Format, typename Find>
std::unique_ptr<juce::AudioPluginInstance> instantiate (Find&& find, const juce::File& bundle, double sampleRate,
                                                        int blockSize, juce::PluginDescription& description,
                                                        juce::String& error)
{
    Format format;
    juce::OwnedArray<juce::PluginDescription> classes;
    error = find (format, bundle, classes);

    if (error.isNotEmpty())
        return {};

    description = *classes[0];
    return format.createInstanceFromDescription (description, sampleRate, blockSize, error);
}
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate,
                                                  int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName();
        return {};
    }

    juce::PluginDescription description;
    auto instance = isLv2Bundle (bundle)
                        ? instantiate<juce::LV2PluginFormat> (findLv2Plugin, bundle, sampleRate, blockSize, description, error)
                        : instantiate<juce::VST3PluginFormat> (findVst3Classes, bundle, sampleRate, blockSize, description, error);

    if (instance == nullptr)
    {
        if (error.isEmpty())
            error = "the plug-in could not be instantiated";

        return {};
    }

    error.clear();
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), description));
}

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> loaded, juce::PluginDescription desc)
    : instance (std::move (loaded)), pluginDescription (std::move (desc))
{
}

HostedPlugin::~HostedPlugin()
{
    release();
    instance->setPlayHead (nullptr);
    instance.reset();
}

void HostedPlugin::prepare (double sampleRate, int blockSize)
{
    release();
    // The framework's LV2 host starts a fresh instance in prepareToPlay and gives it the control
    // port values the old one last ran with: a host bypass set since (the plug-in's "enabled"
    // port) would be lost, so it is handed over again. (Parameters reach an LV2 plug-in as
    // events of its next block, which the host keeps until then.)
    auto* bypass = instance->getBypassParameter();
    const auto bypassValue = bypass != nullptr ? bypass->getValue() : 0.0f;

    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;

    if (pluginDescription.pluginFormatName == "LV2")
    {
        learnLatencyFromFirstBlock (sampleRate, blockSize);

        if (bypass != nullptr && bypass->getValue() != bypassValue)
            bypass->setValue (bypassValue);
    }
    else
    {
        waitForLatencyNotification();
    }
}

void HostedPlugin::learnLatencyFromFirstBlock (double sampleRate, int blockSize)
{
    // An LV2 plug-in reports its latency on an output port, which the framework's host reads
    // after each block: one silent block tells it. Preparing again makes the framework's host
    // start a fresh instance with the same state, so the render begins as if nothing had run.
    juce::AudioBuffer<float> silence (juce::jmax (instance->getTotalNumInputChannels(),
                                                  instance->getTotalNumOutputChannels()), blockSize);
    silence.clear();
    juce::MidiBuffer noMidi;
    instance->processBlock (silence, noMidi);
    instance->releaseResources();
    instance->prepareToPlay (sampleRate, blockSize);
}

void HostedPlugin::waitForLatencyNotification()
{
    // The plug-in sets its latency while it is activated, after the framework's host has
    // already read it; its restart request reaches the host through the message loop.
    const auto answered = latencyAnsweredByPlugin (*instance);
    const auto deadline = juce::Time::getMillisecondCounter() + 10000u;

    while (answered >= 0 && getLatencySamples() != answered && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (2);
}

void HostedPlugin::release()
{
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

bool HostedPlugin::applyLayout (const juce::AudioProcessor::BusesLayout& layout)
{
    release();
    return instance->setBusesLayout (layout);
}

int HostedPlugin::waitForLatencyChange (int previous, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (getLatencySamples() == previous && juce::Time::getMillisecondCounter() < deadline)
        pumpMessages (5);

    return getLatencySamples();
}

void HostedPlugin::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kpadhost
