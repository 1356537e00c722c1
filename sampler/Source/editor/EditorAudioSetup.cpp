/*
 * Connects the editor to the standalone app's audio device: it routes the inputs, applies and
 * writes preset setups, and notices when the device changes or disappears. Everything goes through
 * the standalone holder, and without one these methods do nothing or pass on a null device
 * manager. Two pieces of state carry over between calls: audioDeviceSignature, the last device
 * seen, and audioDeviceMissing, which limits a loss to one report. watchAudioDeviceLoss is written
 * to be called repeatedly, as each call either records the open device or tries once to bring back
 * the lost one.
 */
#include "PluginEditor.h"
#include "AudioSetupElement.h"
#include "ChoiceDialogComponent.h"
#include "PluginProcessor.h"
#include "SavedDeviceSetup.h"
#include "StandaloneDeviceInputs.h"
#include "StandaloneHolder.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace audiosetup = zolvadeck::audiosetup;
namespace saveddevice = zolvadeck::saveddevice;

namespace
{
juce::StandalonePluginHolder* getHolder()
{
    // There is no holder when the code runs as a plug-in inside a host, so callers must handle
    // null.
    return juce::StandalonePluginHolder::getInstance();
}

juce::AudioDeviceManager* getDeviceManager()
{
    auto* holder = getHolder();
    return holder != nullptr ? &holder->deviceManager : nullptr;
}
} // namespace

void Editor::applyStandaloneDeviceInputs()
{
    auto* holder = getHolder();
    if (holder == nullptr)
        return;

    // The input goes to the engine, never to the output, so the holder's
    // feedback guard must not silence it.
    holder->getMuteInputValue().setValue (false);

    if (isStandalone())
        applyRouteInputChannels();
}

void Editor::takeUpStandaloneDevice()
{
    // The inputs are routed before the signature is looked at. Passing false takes the present
    // device as the known one without resetting noise floors or flashing a warning.
    applyStandaloneDeviceInputs();
    if (isStandalone())
        checkAudioDeviceChange (false);
}

void Editor::applyRouteInputChannels()
{
    if (auto* holder = getHolder())
        ::applyRouteInputChannels (*holder, audioProcessor);
}

std::unique_ptr<juce::XmlElement> Editor::createAudioSetupXml() const
{
    return audiosetup::createElement (getDeviceManager(), audioProcessor.muteOutput.load());
}

bool Editor::applyPresetAudioSetup (const juce::XmlElement* element, juce::StringArray& messages)
{
    auto* holder = getHolder();
    // False means that nothing was applied. True says only that the setup was handed over, even if
    // no device opened.
    if (holder == nullptr || element == nullptr)
        return false;

    audiosetup::applyElement (holder->deviceManager, audioProcessor, *element, messages);
    holder->getMuteInputValue().setValue (false);
    // A preset whose device opens replaces the saved one; none that opens keeps it.
    if (saveddevice::isDeviceOpen (holder->deviceManager))
        holder->saveAudioDeviceState();
    return true;
}

juce::String Editor::getAudioDeviceSignature() const
{
    return audiosetup::deviceSignature (getDeviceManager());
}

bool Editor::checkAudioDeviceChange (bool withSideEffects)
{
    auto* deviceManager = getDeviceManager();
    if (deviceManager == nullptr)
        return false;

    const auto signature = getAudioDeviceSignature();
    // The channel map follows the device even when nothing is reported.
    pushActiveInputChannels (audioProcessor, *deviceManager);

    // The first signature seen is only a baseline. Without this, opening the editor would count as
    // a device change and wipe the noise floors.
    if (audioDeviceSignature.isEmpty())
    {
        audioDeviceSignature = signature;
        return false;
    }

    if (signature == audioDeviceSignature)
        return false;

    // Stored before the side effects, so one change is reported once and the next call finds
    // nothing new.
    audioDeviceSignature = signature;
    if (withSideEffects)
    {
        // A noise floor learned through one device's input does not hold for another's, so the
        // slots have to be learned again.
        audioProcessor.resetNoiseFloors();
        learnPanel.warningFlash = 1.0f;
        refreshControls();
        repaint();
    }
    return true;
}

void Editor::watchAudioDeviceLoss()
{
    auto* holder = getHolder();
    if (holder == nullptr || holder->settings == nullptr)
        return;

    if (saveddevice::isDeviceOpen (holder->deviceManager))
    {
        // Clearing the flag here lets a later loss be reported again, also when the device came
        // back by another way than reconnectAudioDevice.
        audioDeviceMissing = false;
        lastOpenDevice = saveddevice::describeOpenDevice (holder->deviceManager);
        return;
    }

    // The saved setup, or the device this run had open (JUCE saves a setup only once one was
    // chosen). Without either (a first run on a machine without audio) there is nothing to miss.
    auto saved = saveddevice::savedSetupNamingADevice (*holder->settings);
    // A copy, because lastOpenDevice must survive for the next attempt if this one fails.
    if (saved == nullptr && lastOpenDevice != nullptr)
        saved = std::make_unique<juce::XmlElement> (*lastOpenDevice);
    if (saved == nullptr)
        return;

    // The message appears on the first call after the loss only; later calls go straight to the
    // reopening attempt.
    if (! audioDeviceMissing)
        reportAudioDeviceLoss (saveddevice::describe (*saved));

    // Not while the user is choosing a device in SETTINGS.
    if (settingsPanel == nullptr && saveddevice::reopenSavedSetup (holder->deviceManager, *saved))
        reconnectAudioDevice();
}

void Editor::reportAudioDeviceLoss (const juce::String& deviceName)
{
    // Set first, so that further calls do not stack up message boxes. Listening is disarmed and a
    // half-finished capture dropped, since no more input will arrive to complete it.
    audioDeviceMissing = true;
    audioProcessor.armed = false;
    audioProcessor.hitReArmed = false;
    audioProcessor.resetCaptureState();
    refreshControls();
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Audio Settings",
                                            "Audio device unavailable: " + deviceName
                                                + "\nLISTEN stopped. The device reconnects when it is back.");
}

void Editor::reconnectAudioDevice()
{
    // LISTEN is not armed again here; the user has to do that. The input channels are routed anew
    // for the reopened device.
    audioDeviceMissing = false;
    applyRouteInputChannels();
    refreshControls();
    repaint();
}

void Editor::clearUnavailableRoutes (juce::StringArray& messages)
{
    audiosetup::clearUnavailableRoutes (audioProcessor, audiosetup::openDeviceInputCount (getDeviceManager()), messages);
}

void Editor::showPresetFallbackDialog (const juce::StringArray& messages)
{
    // A notice that is already open keeps its text; the new messages are not added to it.
    if (presetFallbackDialog != nullptr)
    {
        bringDialogToFront (*presetFallbackDialog);
        return;
    }

    auto onSettings = postedToEditor ([] (Editor& e)
    {
        // The notice goes before the settings open, so the two never lie on top of each other.
        e.presetFallbackDialog.reset();
        e.openSettings();
    });
    auto onOk = postedToEditor ([] (Editor& e) { e.closeChoiceDialog (e.presetFallbackDialog); });

    presetFallbackDialog = std::make_unique<ChoiceDialogComponent> ("PRESET FALLBACK",
                                                                    audiosetup::fallbackNoticeText (messages), "SETTINGS",
                                                                    "OK", std::move (onSettings), std::move (onOk),
                                                                    juce::String(), nullptr);
    showDialog (*presetFallbackDialog);
}
