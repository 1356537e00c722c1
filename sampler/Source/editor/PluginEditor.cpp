/*
 * Builds and tears down the sampler's editor window and carries changes between its controls and
 * the processor. The constructor loads the art, styles the buttons, binds their clicks, fills
 * hidden sliders from the processor and then starts the timer. User changes run from a control's
 * callback to a processor setter or flag, then to refreshControls or a repaint.
 * syncControlsFromProcessor goes the other way and stays silent, so values read from the processor
 * are not sent back as edits. One headerLookAndFeel is shared by the buttons, sliders and labels,
 * which must let go of it before it is destroyed.
 */
#include "PluginEditor.h"
#include "ChoiceDialogComponent.h"
#include "TextInputDialogComponent.h"
#include "EditorPalette.h"
#include "EditorResources.h"
#include "EditorScale.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
namespace palette = zolvadeck::palette;

Editor::TovaruautosamplerAudioProcessorEditor (TovaruautosamplerAudioProcessor& p)
    : AudioProcessorEditor (&p), audioProcessor (p),
      clock ([] { return juce::Time::getMillisecondCounterHiRes(); }),
      pointer ([] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); })
{
    // paint covers every pixel (the background layer first), so the window
    // need not fill anything under the editor.
    setOpaque (true);
    zolvadeck::resources::registerEditorFonts();

    // Comes before the preset baseline is taken below: the snapshot includes the audio setup, so
    // inputs opened after it could make an untouched session differ from its baseline.
    takeUpStandaloneDevice();

    backgroundImage = zolvadeck::resources::loadEmbeddedImage (zolvadeck::resources::backgroundNames);
    if (! backgroundImage.isValid())
        backgroundImage = zolvadeck::resources::loadBackgroundFromSourceTree();
    logoDrawable = zolvadeck::resources::loadEmbeddedDrawable (zolvadeck::resources::logoNames);
    smileyDrawable = zolvadeck::resources::loadEmbeddedDrawable (zolvadeck::resources::iconNames);

    // selectedSlot starts at 0 in a new editor, and the processor is made to follow it; the
    // processor's earlier selection is not read. The limit keeps the index within the five slots.
    audioProcessor.selectedSlot = juce::jlimit (0, 4, selectedSlot);

    for (auto* button : { &listenButton, &clearButton, &exportButton })
        styleHeaderButton (*button);
    // The negative corner leaves the 3.0 that styleHeaderButton has just stored.
    applyFlatStyle (exportButton, 1.0, -1.0);
    // Must follow styleHeaderButton, which sets the same two on-state colours to headerOn and
    // would overwrite these.
    listenButton.setColour (juce::TextButton::buttonOnColourId, palette::muteRed);
    listenButton.setColour (juce::TextButton::textColourOnId, palette::cream);
    // JUCE flips the toggle before it calls onClick, so listenButtonClicked reads the state the
    // user is asking for, not the previous one.
    listenButton.setClickingTogglesState (true);
    listenButton.onClick = [this] { listenButtonClicked(); };
    clearButton.onClick = [this] { showClearDialog(); };
    exportButton.onClick = [this] { exportButtonClicked(); };

    for (auto* button : { &helpButton, &uiScaleButton })
    {
        styleHeaderButton (*button);
        // The order matters: styleHeaderButton resets the corner to 3.0 and the colours to the
        // header set, and this call then replaces them with 2.0 and gold.
        applyFlatStyle (*button, 0.72, 2.0);
    }
    helpButton.setClickingTogglesState (true);
    helpButton.setComponentID ("helpButton");
    uiScaleButton.setComponentID ("uiScaleButton");
    helpButton.onClick = [this] { helpButtonClicked(); };
    uiScaleButton.onClick = [this] { showUiScaleMenu(); };

    if (isStandalone())
    {
        styleHeaderButton (presetButton);
        applyFlatStyle (presetButton, 0.86, 10.0);
        presetButton.onClick = [this] { showPresetMenu(); };
        addAndMakeVisible (presetButton);
        styleHeaderButton (settingsButton);
        applyFlatStyle (settingsButton, 1.0, -1.0);
        settingsButton.onClick = [this] { openSettings(); };
        addAndMakeVisible (settingsButton);

        loadUserPresets();
        // The state at opening counts as clean; later snapshots are judged against this one.
        presetBaselineSnapshot = createPresetSnapshot();
        updatePresetButtonText();
    }

    for (auto* button : { &listenButton, &clearButton, &exportButton, &helpButton, &uiScaleButton })
        addAndMakeVisible (*button);

    setupValueSliders();

    addAndMakeVisible (aboutOverlay);
    aboutOverlay.setVisible (false);
    aboutOverlay.toFront (false);

    // The index has just been read from the processor, so it is applied without being stored
    // again. Clamping covers a stored index that is out of range.
    setUiScale (zolvadeck::clampScaleIndex (audioProcessor.uiScalePreset.load()), false);

    meters.fill ({});
    slotSelectAmount.fill (0.0f);
    // The selected slot starts at the full amount and the others at 0, so the first paint shows a
    // settled selection, not one in mid-change.
    slotSelectAmount[(size_t) selectedSlot] = 1.0f;

    // Timer callbacks arrive on the message thread, which is busy here, so no tick can run before
    // the constructor has returned.
    startTimer (timerIntervalMs);
    refreshControls();
    // The first paint shows all of it.
    shownFace = drawnFace (nowMs());
}

Editor::~TovaruautosamplerAudioProcessorEditor()
{
    // Stopped first so that no tick can reach panels and dialogs that are being destroyed.
    stopTimer();
    settingsPanel.reset();
    textInputDialog.reset();
    presetConfirmDialog.reset();
    presetFallbackDialog.reset();
    presetWriteFailedDialog.reset();

    // headerLookAndFeel is declared after these members and is therefore destroyed before them.
    // Without this loop they would still point to it while they are torn down. A new child that
    // uses it belongs in this list.
    for (juce::Component* child : std::initializer_list<juce::Component*> {
             &listenButton, &clearButton, &exportButton, &helpButton, &uiScaleButton, &settingsButton, &presetButton,
             &velocitySlider, &roundRobinSlider, &retriggerSlider, &velocityLabel, &roundRobinLabel, &retriggerLabel })
        child->setLookAndFeel (nullptr);
}

bool Editor::isStandalone() const noexcept
{
    return audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void Editor::setClockForTesting (Clock newClock)
{
    clock = std::move (newClock);
}

double Editor::nowMs() const
{
    return clock();
}

void Editor::setPointerForTesting (PointerReader newPointer)
{
    pointer = std::move (newPointer);
}

juce::Point<float> Editor::mouseScreenPosition() const
{
    return pointer();
}

void Editor::styleHeaderButton (juce::TextButton& button)
{
    if (&button.getLookAndFeel() != &headerLookAndFeel)
        button.setLookAndFeel (&headerLookAndFeel);

    // Kept on the button and not in headerLookAndFeel, because that object is shared and these
    // values differ from button to button.
    auto& props = button.getProperties();
    props.set ("buttonCornerSize", 3.0);
    props.set ("scaleCornerWithUi", true);
    props.set ("activeFillAlpha", 0.14);
    button.setColour (juce::TextButton::buttonColourId, palette::headerBody);
    button.setColour (juce::TextButton::buttonOnColourId, palette::headerOn);
    button.setColour (juce::TextButton::textColourOffId, palette::valueBlue);
    button.setColour (juce::TextButton::textColourOnId, palette::headerOn);
}

// Gold outline on no body, no hover or press overlay; a negative corner keeps
// the one the button has.
void Editor::applyFlatStyle (juce::TextButton& button, double borderAlpha, double cornerSize)
{
    auto& props = button.getProperties();
    props.set ("transparentFill", true);
    props.set ("borderUsesButtonColour", true);
    props.set ("hoverFillAlpha", 0.0);
    props.set ("pressedFillAlpha", 0.0);
    props.set ("borderAlpha", borderAlpha);
    if (cornerSize >= 0.0)
        props.set ("buttonCornerSize", cornerSize);

    // On and off states get the same gold, so a button that needs a distinct on colour, as LISTEN
    // does, must set it after this call.
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        button.setColour (id, palette::gold);
}

void Editor::setupValueSlider (juce::Slider& slider, juce::Label& label, const juce::String& caption)
{
    label.setText (caption, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, palette::valueBlue);
    label.setFont (zolvadeck::resources::editorFont (9.0f, false));
    label.setLookAndFeel (&headerLookAndFeel);

    slider.setLookAndFeel (&headerLookAndFeel);
    slider.setSliderStyle (juce::Slider::IncDecButtons);
    slider.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 24);
    slider.setColour (juce::Slider::textBoxTextColourId, palette::cream);
    for (auto id : { juce::Slider::textBoxBackgroundColourId, juce::Slider::textBoxOutlineColourId,
                     juce::Slider::backgroundColourId })
        slider.setColour (id, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::thumbColourId, palette::headerOn);
    slider.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::TextButton::buttonOnColourId, palette::headerOn);
    slider.setColour (juce::TextButton::textColourOffId, palette::cream);
    slider.setColour (juce::TextButton::textColourOnId, palette::cream);
}

// The sliders hold values, ranges and steps but are never shown; clicks in the painted value boxes
// step them, and their callbacks pass the result to the processor.
void Editor::setupValueSliders()
{
    setupValueSlider (velocitySlider, velocityLabel, "VELOCITY");
    setupValueSlider (roundRobinSlider, roundRobinLabel, "ROUND ROBIN");
    setupValueSlider (retriggerSlider, retriggerLabel, "RETRIGGER");

    // Ranges come before values because setValue limits and snaps to the range in force. A JUCE
    // slider starts at 0 to 10, so a retrigger time of 300 would be cut to 10. With the range set,
    // 137 snaps to 140, the nearest step of 10 counted from 20.
    velocitySlider.setRange (1.0, 12.0, 1.0);
    roundRobinSlider.setRange (1.0, 5.0, 1.0);
    retriggerSlider.setRange (20.0, 500.0, 10.0);
    velocitySlider.setValue (audioProcessor.columns.load(), juce::dontSendNotification);
    roundRobinSlider.setValue (audioProcessor.rows.load(), juce::dontSendNotification);
    retriggerSlider.setValue (audioProcessor.retriggerMs.load(), juce::dontSendNotification);

    velocitySlider.onValueChange = [this] { gridSliderChanged(); };
    roundRobinSlider.onValueChange = [this] { gridSliderChanged(); };
    retriggerSlider.onValueChange = [this] { retriggerSliderChanged(); };

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &velocitySlider, &roundRobinSlider, &retriggerSlider, &velocityLabel, &roundRobinLabel, &retriggerLabel })
        addAndMakeVisible (*c);
    // addAndMakeVisible has just shown them; they stay children of the editor but neither draw nor
    // take clicks.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &velocitySlider, &roundRobinSlider, &retriggerSlider, &velocityLabel, &roundRobinLabel, &retriggerLabel })
        c->setVisible (false);
}

void Editor::createSlotNameEditor()
{
    // Assigning destroys any earlier field, so the reference below is taken only afterwards.
    slotNameEditor = std::make_unique<juce::TextEditor>();
    auto& field = *slotNameEditor;
    field.setJustification (juce::Justification::centredLeft);
    field.setSelectAllWhenFocused (true);
    field.setIndents (4, 1);
    field.setReturnKeyStartsNewLine (false);
    // Keeps both keys from travelling on to parent components once the field has handled them.
    field.setEscapeAndReturnKeysConsumed (true);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xf5050505));
    field.setColour (juce::TextEditor::outlineColourId, palette::gold.withAlpha ((juce::uint8) 0x99));
    field.setColour (juce::TextEditor::focusedOutlineColourId, palette::gold);
    field.setColour (juce::TextEditor::textColourId, palette::cream);
    field.setColour (juce::TextEditor::highlightColourId, palette::gold.withAlpha ((juce::uint8) 0x57));
    field.setColour (juce::TextEditor::highlightedTextColourId, palette::cream);
    field.setFont (zolvadeck::resources::editorFont (13.0f, true));
    // Return and loss of focus both commit, and closing the field after Return may itself move the
    // focus, so one rename can ask for a commit twice. Escape alone discards.
    field.onReturnKey = [this] { commitSlotRename(); };
    field.onFocusLost = [this] { commitSlotRename(); };
    field.onEscapeKey = [this] { cancelSlotRename(); };
    addAndMakeVisible (field);
    // Empty bounds keep the field out of sight until it is placed over a slot's name.
    field.setBounds ({});
}

void Editor::helpButtonClicked()
{
    hintsEnabled = helpButton.getToggleState();
    // Dropping the text as well as the flag keeps an old hint from reappearing when hints are
    // switched on again.
    if (! hintsEnabled)
        hintText.clear();
    repaint();
}

void Editor::gridSliderChanged()
{
    // Both grid sliders share this handler, so the processor gets both dimensions even when one
    // changed. Velocity gives the columns and round robin the rows; steps of 1 make the casts
    // exact.
    audioProcessor.setGridSize ((int) velocitySlider.getValue(), (int) roundRobinSlider.getValue());
    refreshControls();
    repaint();
}

void Editor::retriggerSliderChanged()
{
    audioProcessor.setRetriggerMs ((int) retriggerSlider.getValue());
    repaintLogical (zolvadeck::expandedBy (retriggerBoxBounds, 2.0f));
}

// Arms or disarms recording through two gates. Missing active slots or unlearned noise floors
// refuse the click with a flash and an early return; a full grid or a layout without channels
// turns the request into a disarm.
void Editor::listenButtonClicked()
{
    if (isStandalone())
        checkAudioDeviceChange (true);

    // With no active slot allLearned stays true, which is why anyActive is tested as well. With
    // slots 0 and 2 active and only 0 learned, anyActive is true and allLearned false, so arming
    // is refused.
    bool anyActive = false, allLearned = true;
    for (int slot = 0; slot < TovaruautosamplerAudioProcessor::numSlots; ++slot)
    {
        if (! audioProcessor.isSlotActive (slot))
            continue;
        anyActive = true;
        allLearned = allLearned && audioProcessor.noiseFloorLearned[slot].load();
    }

    if (listenButton.getToggleState() && (! anyActive || ! allLearned))
    {
        // JUCE has already switched the button on, so it is put back silently. The return leaves
        // armed and the capture state as they were.
        listenButton.setToggleState (false, juce::dontSendNotification);
        learnPanel.warningFlash = 1.0f;
        repaintLogical (learnPanelBounds.toFloat());
        refreshControls();
        return;
    }

    auto on = listenButton.getToggleState();
    // The slot conditions already hold if the button is still on here, so only a full grid or zero
    // channels can change the result.
    if (on)
        on = ! audioProcessor.gridFull.load() && audioProcessor.getChannelLayout().totalChannels > 0
             && anyActive && allLearned;

    audioProcessor.armed = on;
    audioProcessor.hitReArmed = false;
    // Arming just clears the capturing flag, while disarming resets the whole capture state, also
    // when the second gate turned the request down.
    if (on)
        audioProcessor.capturing = false;
    else
        audioProcessor.resetCaptureState();

    refreshControls();
}

void Editor::syncControlsFromProcessor()
{
    // Silent updates matter here: a notification would run gridSliderChanged after the first
    // slider, sending the new column count with the old row count back to the processor.
    velocitySlider.setValue (audioProcessor.columns.load(), juce::dontSendNotification);
    roundRobinSlider.setValue (audioProcessor.rows.load(), juce::dontSendNotification);
    retriggerSlider.setValue (audioProcessor.retriggerMs.load(), juce::dontSendNotification);
    // Silent as well, since a notification could run listenButtonClicked and arm or disarm as if
    // the user had clicked.
    listenButton.setToggleState (audioProcessor.armed.load(), juce::dontSendNotification);
    setUiScale (zolvadeck::clampScaleIndex (audioProcessor.uiScalePreset.load()), false);
    syncSlotNameEditor();
}
