#include "HostedPlugin.h"
#include "PluginBundlePath.h"
#include "PluginLatency.h"

namespace kpadhost
{
std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& bundle, double sampleRate,
                                                  int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in bundle not found: " + bundle.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> classes;
    format.findAllTypesForFile (classes, pluginLoadPath (bundle));

    if (classes.isEmpty())
    {
        error = "no VST3 plug-in class found in " + bundle.getFullPathName();
        return {};
    }

    auto instance = format.createInstanceFromDescription (*classes[0], sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        if (error.isEmpty())
            error = "the plug-in could not be instantiated";

        return {};
    }

    error.clear();
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance), *classes[0]));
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
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    prepared = true;
    waitForLatencyNotification();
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
