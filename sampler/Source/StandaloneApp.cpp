/*
 * Defines the standalone application object and its entry point; starting it opens no window, and
 * shutdown has nothing to release.
 */
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

// Placeholder until the shell lands.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Zolvadeck"; }
    const juce::String getApplicationVersion() override { return "0.9.5"; }
    void initialise (const juce::String&) override {}
    void shutdown() override {}
};

// Generates the program's main function, which runs StandaloneApp in JUCE's message loop.
START_JUCE_APPLICATION (StandaloneApp)
