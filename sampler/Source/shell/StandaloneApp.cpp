#include "DeviceTypes.h"
#include "NativeStandaloneWindow.h"
#include "PluginProcessor.h"
#include "QuitGuard.h"
#include "QuitSignals.h"
#include "RepaintPump.h"
#include "SavedDeviceSetup.h"
#include "SettingsFile.h"
#include "StandaloneDeviceInputs.h"

#include <optional>

namespace
{
using PluginInOuts = juce::StandalonePluginHolder::PluginInOuts;
const juce::Array<PluginInOuts> channelConfiguration { PluginInOuts { 16, 2 } };

TovaruautosamplerAudioProcessor* asSamplerProcessor (juce::StandalonePluginHolder* holder)
{
    return holder != nullptr ? dynamic_cast<TovaruautosamplerAudioProcessor*> (holder->processor.get()) : nullptr;
}

void pushActiveInputChannelsFromHolder (juce::StandalonePluginHolder& holder)
{
    if (auto* processor = asSamplerProcessor (&holder))
        pushActiveInputChannels (*processor, holder.deviceManager);
}

// Every run starts from the processor's defaults; only the device setup,
// the input-mute flag and the window position outlive a run.
void startFromDefaults (juce::StandalonePluginHolder& holder)
{
    if (auto* processor = asSamplerProcessor (&holder))
        processor->resetToDefaults();

    pushActiveInputChannelsFromHolder (holder);
}

class StandaloneApp final : public juce::JUCEApplication
{
public:
    // The settings file is checked before anything of JUCE's reads it.
    StandaloneApp()
    {
        using namespace zolvadeck::settingsfile;
        appProperties.setStorageParameters (withCheckedFile (makeOptions()));
    }

    ~StandaloneApp() override
    {
        pluginHolder = nullptr;
        mainWindow = nullptr;
    }

    const juce::String getApplicationName() override { return "Zolvadeck"; }
    const juce::String getApplicationVersion() override { return "0.2.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
        repaintPump = std::make_unique<RepaintPump>();

        mainWindow = createWindow();

        if (mainWindow != nullptr)
            mainWindow->setVisible (true);
        else
            pluginHolder = createPluginHolder();
    }

    void shutdown() override
    {
        {
            // The holders save the device state as they go; a missing device must not replace the saved one.
            std::optional<zolvadeck::saveddevice::SavedSetupKeeper> keeper;
            if (auto* holder = activeHolder())
                keeper.emplace (*appProperties.getUserSettings(), holder->deviceManager);
            pluginHolder = nullptr;
            mainWindow = nullptr; // saves the window position; its holder saves the device state
        }
        appProperties.saveIfNeeded();
        quitSignals = nullptr;
        repaintPump = nullptr;
    }

    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quitGuard.handleQuitRequest(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void memoryWarningReceived() override {}
    bool backButtonPressed() override { return false; }

    TovaruautosamplerAudioProcessor* getProcessor() const
    {
        if (mainWindow != nullptr)
            return dynamic_cast<TovaruautosamplerAudioProcessor*> (mainWindow->getAudioProcessor());

        return asSamplerProcessor (pluginHolder.get());
    }

private:
    juce::StandalonePluginHolder* activeHolder() const
    {
        return mainWindow != nullptr ? mainWindow->getPluginHolder() : pluginHolder.get();
    }

    juce::PropertiesFile& userSettingsWithoutProcessorState()
    {
        auto& settings = *appProperties.getUserSettings();
        settings.removeValue ("filterState");
        return settings;
    }

    std::unique_ptr<NativeStandaloneWindow> createWindow()
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            return nullptr;

        // JUCE's window builds its own holder from these arguments.
        auto window = std::make_unique<NativeStandaloneWindow> (
            "Zolvadeck",
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            &userSettingsWithoutProcessorState(), false, juce::String(), &startupDeviceSetup, channelConfiguration, false);

        zolvadeck::devicetypes::keepOfferedTypes (window->getPluginHolder()->deviceManager);
        startFromDefaults (*window->getPluginHolder());
        window->useNativeTitleBarAroundContent();
        window->hideOptionsButton();
        return window;
    }

    std::unique_ptr<juce::StandalonePluginHolder> createPluginHolder()
    {
        auto holder = std::make_unique<juce::StandalonePluginHolder> (&userSettingsWithoutProcessorState(), false,
                                                                      juce::String(), &startupDeviceSetup,
                                                                      channelConfiguration, false);
        zolvadeck::devicetypes::keepOfferedTypes (holder->deviceManager);
        startFromDefaults (*holder);
        return holder;
    }

    static void repeatQuitRequestLater()
    {
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }

    juce::ApplicationProperties appProperties;
    const juce::AudioDeviceManager::AudioDeviceSetup startupDeviceSetup = makeStartupDeviceSetup();
    std::unique_ptr<NativeStandaloneWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    QuitGuard quitGuard { { [this] { return getProcessor(); }, repeatQuitRequestLater, [] { quit(); } } };
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<RepaintPump> repaintPump;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApp)
