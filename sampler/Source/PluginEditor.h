#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <functional>
#include <memory>

class TovaruautosamplerAudioProcessor;

// The program's editor. It never outlives its processor: the standalone window
// deletes it before the processor.
class TovaruautosamplerAudioProcessorEditor : public juce::AudioProcessorEditor,
                                              public juce::Timer
{
public:
    explicit TovaruautosamplerAudioProcessorEditor (TovaruautosamplerAudioProcessor&);
    ~TovaruautosamplerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // Asks the user whether to quit although recorded takes are unexported.
    // onCancel runs for every answer (it releases the caller's pending mark);
    // onConfirm runs after it only for CLOSE. A second call while the dialog
    // is open only brings it to the front and drops the new callbacks.
    void confirmQuit (std::function<void()> onConfirm, std::function<void()> onCancel);

    // An in-editor question panel that covers the whole editor.
    class ChoiceDialogComponent;

    ChoiceDialogComponent* getQuitDialog() const noexcept { return quitDialog.get(); }

    static constexpr int baseWidth = 700;
    static constexpr int baseHeight = 304;

private:
    using EditorAction = std::function<void (TovaruautosamplerAudioProcessorEditor&)>;

    std::unique_ptr<ChoiceDialogComponent> createQuitDialog (std::function<void()> onExport,
                                                             std::function<void()> onClose,
                                                             std::function<void()> onCancelChoice);
    void closeQuitDialog();

    // Runs the action later on the message thread, and only if this editor
    // still exists then, so a dialog is never destroyed inside its own click.
    std::function<void()> postedToEditor (EditorAction action);

    void setUiScale (int index);
    void refreshControls();
    void applyStandaloneDeviceInputs();

    TovaruautosamplerAudioProcessor& audioProcessor;

    int selectedSlot = 0;
    int uiScaleIndex = 0;
    int velocityColumns = 12;
    int roundRobinRows = 5;
    int retriggerMs = 70;
    int shownTakeCount = -1;
    int shownFilledCells = -1;
    int shownCellCount = -1;

    std::unique_ptr<ChoiceDialogComponent> quitDialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovaruautosamplerAudioProcessorEditor)
};
