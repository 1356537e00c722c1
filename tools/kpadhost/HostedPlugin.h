#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace kpadhost
{
/** One plug-in instance loaded from a VST3 bundle through juce::VST3PluginFormat, or from an
    LV2 bundle through juce::LV2PluginFormat, the way a host application loads it, with the
    preparation state the host keeps for it. */
class HostedPlugin
{
public:
    /** Loads the first plug-in class of the bundle (".lv2": its plug-in); returns null and fills `error` on failure. */
    static std::unique_ptr<HostedPlugin> load (const juce::File& bundle, double sampleRate,
                                               int blockSize, juce::String& error);

    ~HostedPlugin();

    juce::AudioPluginInstance& processor() noexcept           { return *instance; }
    const juce::PluginDescription& description() const noexcept { return pluginDescription; }

    /** Releases the plug-in when it was prepared, then prepares it for this rate and block and
        waits until the latency the plug-in reports has reached the host. */
    void prepare (double sampleRate, int blockSize);
    void release();
    bool isPrepared() const noexcept                          { return prepared; }

    /** Asks the plug-in to take the layout; the plug-in is released first when it was running. */
    bool applyLayout (const juce::AudioProcessor::BusesLayout& layout);

    int getLatencySamples() const                             { return instance->getLatencySamples(); }

    /** Latency changes reach the host through the message loop: runs it until the reported
        latency differs from `previous`, or the time is up. Returns the latency then reported. */
    int waitForLatencyChange (int previous, int timeoutMs);

    /** Runs the message loop until the latency the host holds is the one the plug-in answers
        when asked directly (a latency change reaches the host through the message loop), or
        ten seconds have passed. Does nothing for a plug-in that cannot be asked. */
    void waitForLatencyNotification();

    /** Runs the message loop for a while, so that messages the plug-in posted are handled. */
    static void pumpMessages (int milliseconds);

private:
    void learnLatencyFromFirstBlock (double sampleRate, int blockSize);

    HostedPlugin (std::unique_ptr<juce::AudioPluginInstance>, juce::PluginDescription);

    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription pluginDescription;
    bool prepared = false;
};
} // namespace kpadhost
