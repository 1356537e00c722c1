/*
 * Runs the sampler as a standalone program, in a window when there is a display and as a bare
 * plugin holder when there is none. Both ways build the holder without an audio device, reset the
 * processor to its defaults and only then open the device. Either mainWindow or pluginHolder is
 * set, not both, and getProcessor and activeHolder look in the one that is. Quit requests go
 * through quitGuard. Shutdown then ends the journal while the processor still exists, lets the
 * holder go and writes the settings last.
 */
#include "GuardedDeviceStart.h"
#include "NativeStandaloneWindow.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "QuitGuard.h"
#include "QuitSignals.h"
#include "RepaintPump.h"
#include "SavedDeviceSetup.h"
#include "SettingsFile.h"
#include "StandaloneDeviceInputs.h"
#include "TakeJournal.h"

#include <optional>

namespace
{
using PluginInOuts = juce::StandalonePluginHolder::PluginInOuts;
// Sixteen inputs and two outputs; the inputs match the device channels 0..15 that slot routes can
// name.
const juce::Array<PluginInOuts> channelConfiguration { PluginInOuts { 16, 2 } };

// Gives null for a null holder, for a holder without a processor and for a processor of another
// class, so callers test the result.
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

// The holder was built without a device (see GuardedDeviceStart.h): open it
// now, and let an editor built meanwhile take it up.
void openDevice (juce::StandalonePluginHolder& holder, const juce::AudioDeviceManager::AudioDeviceSetup& startupSetup)
{
    // The device opened here may have other active inputs than the setup asked for, so the channel
    // map pushed by startFromDefaults has to be refreshed below.
    zolvadeck::devicestart::openThroughGuardedTypes (holder, &startupSetup);

    // Without a window there is no active editor, and the channel map is pushed directly instead.
    auto* processor = asSamplerProcessor (&holder);
    if (auto* editor = processor != nullptr ? dynamic_cast<TovaruautosamplerAudioProcessorEditor*> (
                                                  processor->getActiveEditor())
                                            : nullptr)
        editor->takeUpStandaloneDevice();
    else
        pushActiveInputChannelsFromHolder (holder);
}

class StandaloneApp final : public juce::JUCEApplication
{
public:
    // The settings file is checked before anything of JUCE's reads it.
    StandaloneApp()
    {
        using namespace zolvadeck::settingsfile;
        // This only stores the options; the file itself is opened at the first getUserSettings
        // call, which comes later, in initialise.
        appProperties.setStorageParameters (withCheckedFile (makeOptions()));
    }

    // After shutdown both pointers are null already and nothing happens here. Otherwise the holder
    // and the window go now, while the other members still exist.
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
        // A quit signal takes the same path as a quit request from the desktop, through quitGuard.
        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });
        repaintPump = std::make_unique<RepaintPump>();

        // Null means there is no display. By the time it returns a window, the defaults are set
        // and the device has been tried, so the window first shows in its final state.
        mainWindow = createWindow();

        if (mainWindow != nullptr)
            mainWindow->setVisible (true);
        else
            pluginHolder = createPluginHolder();

        // Comes after the reset to defaults, which both ways of building the holder do, so the
        // journal does not start on a state about to be thrown away.
        if (auto* processor = getProcessor())
            processor->startRecoveryJournal (zolvadeck::recovery::defaultRecoveryFolder());
    }

    void shutdown() override
    {
        // Only a quit the guard let through gets here: nothing is left to recover.
        if (auto* processor = getProcessor())
            processor->endRecoveryJournalCleanly();
        {
            // The holders save the device state as they go; a missing device must not replace the saved one.
            std::optional<zolvadeck::saveddevice::SavedSetupKeeper> keeper;
            // The keeper must be made while the device manager still exists, because it compares
            // the open device with the saved one at construction. It is destroyed at the end of
            // this block, after both holders have done their own saving, and so has the last word
            // on the saved setup. It is optional because without a holder there is no device
            // manager to give it.
            if (auto* holder = activeHolder())
                keeper.emplace (*appProperties.getUserSettings(), holder->deviceManager);
            pluginHolder = nullptr;
            mainWindow = nullptr; // saves the window position; its holder saves the device state
        }
        // Has to follow the block above, so that the file receives the device setup the keeper put
        // back.
        appProperties.saveIfNeeded();
        quitSignals = nullptr;
        repaintPump = nullptr;
    }

    void anotherInstanceStarted (const juce::String&) override {}
    // JUCE's own version quits at once; here quit() is reached only through the callback given to
    // quitGuard.
    void systemRequestedQuit() override { quitGuard.handleQuitRequest(); }
    void suspended() override {}
    void resumed() override {}
    void unhandledException (const std::exception*, const juce::String&, int) override {}
    void memoryWarningReceived() override {}
    bool backButtonPressed() override { return false; }

    // Null until initialise has stored the window or the holder, so also while createWindow is
    // still running.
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

    // JUCE's holder restores the processor from "filterState" while it is being built, so the
    // value has to be gone before that. Each build calls this twice, and the second removal finds
    // nothing.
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
        std::unique_ptr<NativeStandaloneWindow> window;
        {
            // The inner block ends this guard as soon as the holder exists, before openDevice
            // runs. The first false below leaves the settings owned by appProperties, which would
            // otherwise be deleted twice; the last one keeps JUCE from opening MIDI inputs by
            // itself.
            const zolvadeck::devicestart::NoDeviceWhileBuilding noDevice (userSettingsWithoutProcessorState());
            window = std::make_unique<NativeStandaloneWindow> (
                "Zolvadeck",
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                &userSettingsWithoutProcessorState(), false, juce::String(), &startupDeviceSetup, channelConfiguration,
                false);
        }

        // The reset comes before the device opens, so the first audio block already runs on the
        // defaults.
        startFromDefaults (*window->getPluginHolder());
        openDevice (*window->getPluginHolder(), startupDeviceSetup);
        window->useNativeTitleBarAroundContent();
        window->hideOptionsButton();
        return window;
    }

    // The windowless counterpart of createWindow, with the same order of steps: build without a
    // device, reset, open.
    std::unique_ptr<juce::StandalonePluginHolder> createPluginHolder()
    {
        std::unique_ptr<juce::StandalonePluginHolder> holder;
        {
            const zolvadeck::devicestart::NoDeviceWhileBuilding noDevice (userSettingsWithoutProcessorState());
            holder = std::make_unique<juce::StandalonePluginHolder> (&userSettingsWithoutProcessorState(), false,
                                                                     juce::String(), &startupDeviceSetup,
                                                                     channelConfiguration, false);
        }
        startFromDefaults (*holder);
        openDevice (*holder, startupDeviceSetup);
        return holder;
    }

    static void repeatQuitRequestLater()
    {
        // The app is looked up again when the timer fires, since it may be gone 100 ms later; a
        // captured pointer could dangle.
        juce::Timer::callAfterDelay (100, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
    }

    // Declared before the window and the holder, and so destroyed after them: both keep a plain
    // pointer to the settings it owns.
    juce::ApplicationProperties appProperties;
    const juce::AudioDeviceManager::AudioDeviceSetup startupDeviceSetup = makeStartupDeviceSetup();
    std::unique_ptr<NativeStandaloneWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    // The processor is looked up at each call, because none exists yet when this member is built.
    QuitGuard quitGuard { { [this] { return getProcessor(); }, repeatQuitRequestLater, [] { quit(); } } };
    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<RepaintPump> repaintPump;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApp)
