#pragma once
#include "MinimalAudioSettingsLookAndFeel.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <array>
#include <functional>

class TovaruautosamplerAudioProcessor;
namespace juce { class StandalonePluginHolder; }

namespace zolvadeck
{
// The SETTINGS panel over the editor's body: output and input device of the
// current device type, each slot's route to a device input (mono) or pair
// (stereo), sample rate, buffer size and the output mute. Every change goes
// to the holder's device manager at once. OK saves the device state; Cancel
// brings back the device setup and output mute the panel opened with, keeps
// the slot routes chosen meanwhile and opens the inputs they need. Both ask
// the owner to remove the panel (onClose), which must not happen inside the
// click. The panel covers the whole editor and takes all its clicks.
// Message thread only.
class MinimalAudioSettingsComponent : public juce::Component,
                                      public juce::ChangeListener
{
public:
    MinimalAudioSettingsComponent (juce::StandalonePluginHolder&, TovaruautosamplerAudioProcessor&,
                                   std::function<void()> onClose);
    ~MinimalAudioSettingsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    // Refills every list from the device manager, without notifications.
    void refreshAll();
    // The current device type if it has devices, else the first type that has
    // some (made current); none when no type has any. Rescans its devices.
    juce::AudioIODeviceType* getDeviceType();

    juce::Rectangle<int> getPanelBounds() const noexcept;
    juce::Rectangle<int> getContentBounds() const noexcept;

    // Error seam: shows a device error text; by default an asynchronous
    // warning alert titled "Audio Settings".
    using ErrorReporter = std::function<void (const juce::String&)>;
    void setErrorReporterForTesting (ErrorReporter);

private:
    friend struct MinimalAudioSettingsTestAccess;

    void refreshDeviceList (juce::ComboBox&, juce::AudioIODeviceType*, bool isInput);
    void refreshSlotRouteBoxes();
    void refreshSampleRates();
    void refreshBufferSizes();
    void deviceBoxChanged (bool isInput);
    void slotRouteChanged (int slot);
    void sampleRateChanged();
    void bufferSizeChanged();
    void applySlotRoutes();
    void applySetup (const juce::AudioDeviceManager::AudioDeviceSetup&);
    void restoreOriginalSetup();
    void okClicked();
    void cancelClicked();
    void reportError (const juce::String&);
    void setUpChildren();
    float getScale() const noexcept;

    MinimalAudioSettingsLookAndFeel settingsLookAndFeel;
    juce::StandalonePluginHolder& holder;
    TovaruautosamplerAudioProcessor& processor;
    juce::AudioDeviceManager& deviceManager;
    juce::AudioDeviceManager::AudioDeviceSetup openingSetup;
    bool openingMuteOutput = false;
    std::function<void()> onClose;

    juce::Label feedbackLoopLabel { {}, "Feedback Loop:" };
    juce::ToggleButton muteOutputToggle { "Mute output" };
    juce::Label outputLabel { {}, "Output:" };
    juce::ComboBox outputDeviceBox;
    juce::Label inputLabel { {}, "Input:" };
    juce::ComboBox inputDeviceBox;
    std::array<juce::Label, 5> slotRouteLabels;
    std::array<juce::ComboBox, 5> slotRouteBoxes;
    juce::Label sampleRateLabel { {}, "Sample rate:" };
    juce::ComboBox sampleRateBox;
    juce::Label bufferSizeLabel { {}, "Buffer size:" };
    juce::ComboBox bufferSizeBox;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
    bool updatingControls = false;
    ErrorReporter errorReporter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MinimalAudioSettingsComponent)
};
} // namespace zolvadeck
