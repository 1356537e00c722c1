/*
 * Shows the processor's take and cell counts and hosts the quit question. A timer polls the
 * processor's status into the shown fields, and paint() draws from those fields, so drawing never
 * queries the processor. A single scale factor drives the editor's size, fonts and margins. The
 * quit dialog is a child covering the editor; its answers are posted to the message thread and run
 * after the click has returned, which lets them delete the dialog.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "PluginProcessor.h"
#include "StandaloneDeviceInputs.h"
#include "StandaloneHolder.h"

namespace
{
float scaleForIndex (int index)
{
    // Any index other than 1 or 2 falls back to the base size.
    return index == 1 ? 1.5f : index == 2 ? 2.0f : 1.0f;
}
} // namespace

TovaruautosamplerAudioProcessorEditor::TovaruautosamplerAudioProcessorEditor (TovaruautosamplerAudioProcessor& p)
    : AudioProcessorEditor (&p), audioProcessor (p)
{
    applyStandaloneDeviceInputs();

    // The slot index is held within 0 to 4 before the processor sees it.
    audioProcessor.selectedSlot = juce::jlimit (0, 4, selectedSlot);
    velocityColumns = audioProcessor.columns;
    roundRobinRows = audioProcessor.rows;
    retriggerMs = audioProcessor.retriggerMs;

    // A preset outside 0 to 2 is replaced by 0, so the stored index always has a scale of its own.
    const int preset = audioProcessor.uiScalePreset;
    setUiScale (preset >= 0 && preset <= 2 ? preset : 0);

    // 16 ms gives about 60 polls a second; the direct call below fills the fields without waiting
    // for the first tick.
    startTimer (16);
    refreshControls();
}

TovaruautosamplerAudioProcessorEditor::~TovaruautosamplerAudioProcessorEditor()
{
    // Stopped first so that no tick reaches an editor that is being taken down. The dialog then
    // goes while its parent is still whole.
    stopTimer();
    quitDialog.reset();
}

void TovaruautosamplerAudioProcessorEditor::applyStandaloneDeviceInputs()
{
    // Without a standalone holder there is no device to set up, so the call does nothing.
    auto* holder = juce::StandalonePluginHolder::getInstance();
    if (holder == nullptr)
        return;

    // The input goes to the engine, never to the output, so the holder's
    // feedback guard must not silence it.
    holder->getMuteInputValue().setValue (false);

    if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        applyRouteInputChannels (*holder, audioProcessor);
}

void TovaruautosamplerAudioProcessorEditor::setUiScale (int index)
{
    uiScaleIndex = index;
    const auto s = scaleForIndex (index);
    // Preset 1, for example, turns 700 x 304 into 1050 x 456. A changed size makes JUCE call
    // resized(), which also refits an open dialog.
    setSize (juce::roundToInt (baseWidth * s), juce::roundToInt (baseHeight * s));
}

void TovaruautosamplerAudioProcessorEditor::timerCallback()
{
    refreshControls();
}

void TovaruautosamplerAudioProcessorEditor::refreshControls()
{
    const auto status = audioProcessor.getStatus();
    velocityColumns = status.columns;
    roundRobinRows = status.rows;

    // Repaints only when a count has changed, so an idle editor costs a comparison per tick. The
    // shown values start at -1, which no real count equals, so the first call draws.
    if (status.takeCount != shownTakeCount || status.filledCells != shownFilledCells
        || status.cellCount != shownCellCount)
    {
        shownTakeCount = status.takeCount;
        shownFilledCells = status.filledCells;
        shownCellCount = status.cellCount;
        repaint();
    }
}

void TovaruautosamplerAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto s = scaleForIndex (uiScaleIndex);
    g.fillAll (juce::Colour (0xff15130f));

    // Each removeFromTop() cuts its strip off the area, so the status line lands directly below
    // the title at any scale.
    auto area = getLocalBounds().reduced (juce::roundToInt (24.0f * s));
    g.setColour (juce::Colour (0xffd9c186));
    g.setFont (juce::Font (22.0f * s, juce::Font::bold));
    g.drawText ("ZOLVADECK", area.removeFromTop (juce::roundToInt (32.0f * s)), juce::Justification::centredLeft);

    g.setColour (juce::Colour (0xfff6f1e2));
    g.setFont (juce::Font (12.0f * s));
    const auto line = juce::String (shownTakeCount) + " takes, " + juce::String (shownFilledCells) + " / "
                      + juce::String (shownCellCount) + " cells filled   (" + juce::String (velocityColumns)
                      + " velocities x " + juce::String (roundRobinRows) + " round robins, retrigger "
                      + juce::String (retriggerMs) + " ms)";
    g.drawText (line, area.removeFromTop (juce::roundToInt (20.0f * s)), juce::Justification::centredLeft);
}

void TovaruautosamplerAudioProcessorEditor::resized()
{
    if (quitDialog != nullptr)
        quitDialog->setBounds (getLocalBounds());
}

std::function<void()> TovaruautosamplerAudioProcessorEditor::postedToEditor (EditorAction action)
{
    // The returned function holds its own copy of the action, and the posted message takes
    // another, so the action survives the dialog that triggered it.
    return [safeEditor = juce::Component::SafePointer<TovaruautosamplerAudioProcessorEditor> (this),
            action = std::move (action)]
    {
        juce::MessageManager::callAsync ([safeEditor, action]
        {
            // The pointer is tested when the message runs, not when it is posted; an editor
            // deleted in between makes the answer do nothing.
            if (auto* editor = safeEditor.getComponent())
                action (*editor);
        });
    };
}

void TovaruautosamplerAudioProcessorEditor::confirmQuit (std::function<void()> onConfirm, std::function<void()> onCancel)
{
    if (quitDialog != nullptr)
    {
        quitDialog->toFront (true);
        return;
    }

    // EXPORT keeps the program open; until the export flow exists it only
    // cancels the quit.
    auto onExport = postedToEditor ([onCancel] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
    });
    auto onClose = postedToEditor ([onCancel, onConfirm] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
        // Runs last, with the caller's mark released and the dialog gone. Nothing touches the
        // editor afterwards, so the callback may lead to its deletion.
        if (onConfirm) onConfirm();
    });
    auto onCancelChoice = postedToEditor ([onCancel] (auto& editor)
    {
        if (onCancel) onCancel();
        editor.closeQuitDialog();
    });

    quitDialog = createQuitDialog (std::move (onExport), std::move (onClose), std::move (onCancelChoice));
    addAndMakeVisible (*quitDialog);
    // resized() runs only on a later change of size, so a new dialog needs its bounds here.
    quitDialog->setBounds (getLocalBounds());
    quitDialog->toFront (true);
    repaint();
}

std::unique_ptr<TovaruautosamplerAudioProcessorEditor::ChoiceDialogComponent>
TovaruautosamplerAudioProcessorEditor::createQuitDialog (std::function<void()> onExport,
                                                         std::function<void()> onClose,
                                                         std::function<void()> onCancelChoice)
{
    return std::make_unique<ChoiceDialogComponent> ("UNEXPORTED SAMPLES", "Recorded samples have not been exported.",
                                                    "EXPORT", "CLOSE", std::move (onExport), std::move (onClose),
                                                    "CANCEL", std::move (onCancelChoice));
}

void TovaruautosamplerAudioProcessorEditor::closeQuitDialog()
{
    quitDialog.reset();
    repaint();
}
