/*
 * Builds the editor's controls, connects them to the processor and takes the connections down
 * again. Construction runs in phases: resources are loaded, the setUp functions style and add
 * children, attachments copy parameter values into the controls, callbacks are wired, and setSize
 * comes last because it triggers the layout. The seven knobs, their labels, captions and
 * parameters are matched by array index, so getKnobs and the tables in setUpKnobs and
 * attachParameters must keep one order. Teardown first stops the tick and the file jobs, then
 * releases the look and feels that components still point to.
 */
#include "PluginEditor.h"
#include "lists/InstanceLinkListModel.h"
#include "lists/SampleBrowserColumnModel.h"
#include "components/KnobStyle.h"
#include "BinaryData.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"

// Construction and teardown. The constructor builds the children in the order
// that decides which control takes a click where they overlap (back to front):
// captions, knobs, header and matrix buttons, Live Mode, LINK, the name editor,
// the browser widgets, the column and BIN lists, the LINK list, phase, tooltip.

namespace
{
using kestorpad::EditorPalette::cream;
using kestorpad::EditorPalette::gold;
const auto red = kestorpad::EditorPalette::liveRed;

const char* const liveModeOnTooltip =
    "Live Mode is active.\nLow-latency detection for live performance and maximum responsiveness.\n"
    "Onset precision may be less accurate.\nClick to switch to Studio Mode.";
const char* const liveModeOffTooltip =
    "Studio Mode is active.\nHigh onset precision, best for drum replacement.\nClick to switch to Live Mode.";

// Stores the look as named properties on the component itself, where a look and feel can read them
// at paint time. The arguments are juce::var, so numbers and bools go through unchanged. Setting a
// property does not repaint: change one on a visible button and a repaint has to be asked for as
// well.
void setButtonLook (juce::Component& component, const juce::var& cornerSize, const juce::var& plainText,
                    const juce::var& toggleOnAlpha, const juce::var& toggleOffAlpha, const juce::var& disabledAlpha)
{
    auto& properties = component.getProperties();
    properties.set ("buttonCornerSize", cornerSize);
    properties.set ("plainButtonText", plainText);
    properties.set ("toggleOnAlpha", toggleOnAlpha);
    properties.set ("toggleOffAlpha", toggleOffAlpha);
    properties.set ("disabledVisualAlpha", disabledAlpha);
}

/** List and scroll-bar colours; onViewportScrollBars also colours the viewport's own bars. */
struct ListColours
{
    // setUpLists fills these by position, so reordering the fields silently swaps colours in its
    // three tables.
    juce::Colour background, outline, text, thumb, scrollBackground, track;
};

// Colours set on a list do not automatically reach the scroll bars inside it, because a component
// looks up its own colours first and asks its parent only when the lookup requests it. That is why
// the viewport's two bars are coloured directly when onViewportScrollBars is true.
void colourList (juce::ListBox& list, const ListColours& colours, bool onViewportScrollBars)
{
    list.setColour (juce::ListBox::backgroundColourId, colours.background);
    list.setColour (juce::ListBox::outlineColourId, colours.outline);
    list.setColour (juce::ListBox::textColourId, colours.text);

    const auto colourScrollBar = [&colours] (juce::Component& target)
    {
        target.setColour (juce::ScrollBar::thumbColourId, colours.thumb);
        target.setColour (juce::ScrollBar::backgroundColourId, colours.scrollBackground);
        target.setColour (juce::ScrollBar::trackColourId, colours.track);
    };

    colourScrollBar (list);

    if (onViewportScrollBars)
        if (auto* viewport = list.getViewport())
        {
            colourScrollBar (viewport->getVerticalScrollBar());
            colourScrollBar (viewport->getHorizontalScrollBar());
        }
}
} // namespace

//==============================================================================
NewProjectAudioProcessorEditor::NewProjectAudioProcessorEditor (NewProjectAudioProcessor& p)
    : AudioProcessorEditor (&p),
      audioProcessor (p),
      drainedFrames ((size_t) DetectionDisplayRing::maxFramesPerDrain)
{
    // Points at the atomic float held by the parameter tree, so painting and dragging can load the
    // live value without a lookup. The parameter must exist in the tree, since both load through
    // this pointer directly.
    velocityCurveValue = audioProcessor.apvts.getRawParameterValue (ParameterIds::velocityCurve);
    bindPanelParameters();

    // Comes before the setup functions, which already ask for editor fonts.
    kestorpad::registerEmbeddedTypefaces();
    // Paired with editorClosed() in the destructor; keep the two calls balanced.
    audioProcessor.editorOpened();
    // Tells JUCE not to paint anything behind the editor, so paint must cover the whole area with
    // opaque pixels.
    setOpaque (true);

    // The preset belongs to the process, not to this editor. Values other than 1 and 2 fall back
    // to 0, so a stored 7 opens as preset 0. The window takes its size from the scale at the end
    // of the constructor.
    const auto preset = NewProjectAudioProcessor::getUiScalePreset();
    uiScalePreset = (preset == 1 || preset == 2) ? preset : 0;

    int size = 0;
    // The decoded background (0.1 s of work) is shared by every editor of the process while one
    // is open and for a few seconds after, so reopening a window costs no decode.
    const auto* background = BinaryData::getNamedResource ("bg_main4x_png", size);
    // A resource that is not found gives a null pointer, which becomes an empty Image here instead
    // of a failed construction. The variable size is overwritten by the logo lookup next, so it
    // must be used before that.
    backgroundImage = background != nullptr && size > 0 ? juce::ImageCache::getFromMemory (background, size) : juce::Image();
    const auto* logo = BinaryData::getNamedResource ("logo_main_svg", size);
    logoDrawable = kestorpad::drawableFromResource (logo, size);
    // Has its own size variable because the pointer and size are handed on together to
    // setUpLiveModeButton further down.
    int liveModeIconSize = 0;
    const auto* liveModeIcon = BinaryData::getNamedResource ("livemode_svg", liveModeIconSize);

    setUpKnobs();
    setUpHeaderAndMatrixButtons();
    setUpLiveModeButton (liveModeIcon, liveModeIconSize);

    linkButton.setButtonText ("LINK");
    linkButton.setClickingTogglesState (false);
    linkButton.setLookAndFeel (&controlButtonLookAndFeel);
    linkButton.getProperties().set ("buttonCornerSize", 6.0);
    linkButton.onClick = [this] { toggleInstanceLinkList(); };
    addAndMakeVisible (linkButton);

    setUpInstanceNameEditor();
    setUpBrowserWidgets();
    setUpLists();

    phaseButton.setComponentID ("phaseButton");
    phaseButton.setClickingTogglesState (true);
    // Starts off without a notification, the same state that switchPhaseInversionOff later gives
    // the parameter.
    phaseButton.setToggleState (false, juce::dontSendNotification);
    phaseButton.setLookAndFeel (&controlButtonLookAndFeel);
    addAndMakeVisible (phaseButton);

    // addChildComponent adds the bubble hidden; it has to be made visible before it shows.
    addChildComponent (tooltipBubble);

    // The order matters. Creating an attachment copies the parameter's present value into its
    // control. Phase inversion is switched off after that, so the change also reaches the phase
    // button through its attachment.
    attachParameters();
    switchPhaseInversionOff();
    wireButtonCallbacks();

    updateMatrixButtons();
    refreshInstanceLinkList();

    // The stored slot is clamped before it is used as an index: -1 becomes 0, and slotCount
    // becomes slotCount - 1.
    const auto activeSlot = juce::jlimit (0, kestorpad::slotCount - 1, audioProcessor.activeSlot.load());
    const auto missing = audioProcessor.countMissingCells (activeSlot);
    if (missing > 0)
        showStatusMessage (false, makeMissingSamplesMessage (missing));

    // Setting the size calls resized() synchronously, so the children and the lists held by
    // pointer must exist by now. Keep this after the setup calls.
    setSize (juce::roundToInt (baseWidth * getUiScale()), juce::roundToInt (baseHeight * getUiScale()));
}

// Undoes the constructor's outside connections while the members are still alive; the members
// themselves are destroyed after this body.
NewProjectAudioProcessorEditor::~NewProjectAudioProcessorEditor()
{
    // Goes first, so that no tick can run on an editor that is partly taken down.
    stopTimer();
    cancelAllFileJobs();   // nothing this editor started lands after it
    audioProcessor.editorClosed();
    // The callout box sits on the desktop, is not a child of the editor and deletes itself later
    // on the message loop. It uses a look and feel owned by this editor, so that link must be cut
    // here; detachLookAndFeels would not reach the box.
    dismissUiScaleCallout();
    detachLookAndFeels();
}

//==============================================================================
void NewProjectAudioProcessorEditor::styleControlButton (juce::TextButton& button, const juce::String& text)
{
    // Adds the button as well as styling it, so the order of the calls to this function is also
    // the stacking order. It leaves click toggling off; callers that want a toggle turn it on
    // afterwards.
    addAndMakeVisible (button);
    button.setButtonText (text);
    button.setClickingTogglesState (false);
    button.setLookAndFeel (&controlButtonLookAndFeel);
    setButtonLook (button, 1.0, true, 0.85, 0.32, 0.38);
}

void NewProjectAudioProcessorEditor::setUpKnobs()
{
    // Entry i here, caption i below and knob i of getKnobs describe the same control. A new knob
    // needs an entry in each of them.
    const std::array<juce::Label*, numKnobs> labels { &inputLabel, &thresholdLabel, &depthLabel, &holdLabel,
                                                      &levelingLabel, &mixLabel, &outputLabel };
    const char* const captions[] = { "INPUT", "THRESHOLD", "DEPTH", "HOLD", "LEVELING", "MIX", "OUTPUT" };

    for (auto* knob : getKnobs())
    {
        kestorpad::styleKnob (*knob);
        knob->setLookAndFeel (&knobLookAndFeel);
    }

    levelingKnob.onClick = [this] (AnimatedKnobSlider& knob) { levelingKnobClicked (knob); };

    for (size_t i = 0; i < labels.size(); ++i)
    {
        kestorpad::styleKnobLabel (*labels[i], captions[i]);
        addAndMakeVisible (*labels[i]);
    }

    // A second loop, so that the knobs are added after the last label. Adding them in pairs would
    // put later labels above earlier knobs.
    for (auto* knob : getKnobs())
        addAndMakeVisible (*knob);
}

void NewProjectAudioProcessorEditor::setUpHeaderAndMatrixButtons()
{
    samplesButton.setButtonText ("SAMPLES");
    samplesButton.setClickingTogglesState (false);
    samplesButton.setLookAndFeel (&controlButtonLookAndFeel);
    samplesButton.getProperties().set ("buttonCornerSize", 6.0);
    addAndMakeVisible (samplesButton);

    uiScaleButton.setButtonText ({});
    uiScaleButton.setComponentID ("uiScaleButton");
    uiScaleButton.setClickingTogglesState (false);
    uiScaleButton.setLookAndFeel (&controlButtonLookAndFeel);
    uiScaleButton.setTooltip ("UI Scale");
    uiScaleButton.onClick = [this] { uiScaleButtonClicked(); };
    addAndMakeVisible (uiScaleButton);

    autoTrimButton.setButtonText ("TRIM");
    autoTrimButton.setComponentID ("autoTrimButton");
    autoTrimButton.setClickingTogglesState (true);
    // Auto-trim is a flag of the processor with no attachment here, so the button copies it once.
    // Sending no notification keeps this from counting as a click.
    autoTrimButton.setToggleState (audioProcessor.sampleAutoTrim.load(), juce::dontSendNotification);
    autoTrimButton.setLookAndFeel (&controlButtonLookAndFeel);
    setButtonLook (autoTrimButton, 1.0, true, 0.85, 0.32, 0.38);
    addAndMakeVisible (autoTrimButton);

    styleControlButton (matrixModeButton, "AUTO");
    styleControlButton (matrixVelocityPriorityButton, "V");
    styleControlButton (matrixRoundRobinPriorityButton, "R");
    styleControlButton (matrixUndoButton, "UNDO");
    // Reverses the setting made by styleControlButton, so a click flips these two buttons before
    // their onClick runs.
    matrixVelocityPriorityButton.setClickingTogglesState (true);
    matrixRoundRobinPriorityButton.setClickingTogglesState (true);
    matrixUndoButton.setEnabled (false);

    for (size_t slot = 0; slot < matrixSlotButtons.size(); ++slot)
    {
        auto& button = matrixSlotButtons[slot];
        // Captions count from 1 while the code counts from 0: the button showing "1" selects slot
        // 0.
        styleControlButton (button, juce::String ((int) slot + 1));
        button.setClickingTogglesState (true);
        button.getProperties().set ("buttonCornerSize", 1.0);
        button.getProperties().set ("matrixSlotButton", true);
    }
}

void NewProjectAudioProcessorEditor::setUpLiveModeButton (const void* iconData, int iconSize)
{
    liveModeButton.setComponentID ("liveModeButton");
    liveModeButton.setClickingTogglesState (true);
    liveModeButton.setLookAndFeel (&controlButtonLookAndFeel);
    liveModeButton.setEdgeIndent (3);
    liveModeButton.getProperties().set ("buttonCornerSize", 6.0);
    liveModeButton.getProperties().set ("toggleOnAlpha", 0.9);
    liveModeButton.getProperties().set ("toggleOffAlpha", 0.36);
    // The attachment is not made yet, so the text follows the state the button has at this moment,
    // not the parameter's value.
    liveModeButton.setTooltip (liveModeButton.getToggleState() ? liveModeOnTooltip : liveModeOffTooltip);
    addAndMakeVisible (liveModeButton);

    const auto tinted = [iconData, iconSize] (juce::Colour colour)
    {
        return kestorpad::tintedDrawableFromResource (iconData, iconSize, colour);
    };

    // The same icon is tinted once per button state, with the strength carried by alpha: 0x5c is
    // 92 of 255, about 36 percent, rising to 56 for hover and 72 when pressed. If this first tint
    // fails, the others would fail on the same data, so the button is left without images but is
    // still added and styled.
    const auto normal = tinted (gold.withAlpha ((juce::uint8) 0x5c));
    if (normal == nullptr)
        return;

    const auto over = tinted (gold.withAlpha ((juce::uint8) 0x8f));
    const auto down = tinted (gold.withAlpha ((juce::uint8) 0xb8));
    const auto disabled = tinted (gold.withAlpha ((juce::uint8) 0x33));
    const auto normalOn = tinted (red.withAlpha (0.95f));
    const auto overOn = tinted (red.interpolatedWith (juce::Colours::white, 0.18f));
    const auto downOn = tinted (red.interpolatedWith (juce::Colours::white, 0.30f));

    // setImages keeps its own copies, so the drawables may be freed when this function returns.
    // The disabled image serves both the on and the off state.
    liveModeButton.setImages (normal.get(), over.get(), down.get(), disabled.get(),
                              normalOn.get(), overOn.get(), downOn.get(), disabled.get());
}

void NewProjectAudioProcessorEditor::setUpInstanceNameEditor()
{
    // Added hidden, since the name is edited on demand. The frame and background colours are made
    // transparent below, so what the editor paints behind the field stays visible.
    addChildComponent (instanceNameEditor);
    instanceNameEditor.setTextToShowWhenEmpty ("Instance Name", juce::Colour (0x88f6f1e2));
    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        instanceNameEditor.setColour (id, juce::Colours::transparentBlack);
    instanceNameEditor.setColour (juce::TextEditor::textColourId, cream);
    instanceNameEditor.setColour (juce::TextEditor::highlightedTextColourId, cream);
    instanceNameEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x44d5bf7a));
    instanceNameEditor.setJustification (juce::Justification::centred);
    instanceNameEditor.setFont (kestorpad::makeEditorFont (13.0f, true));
    instanceNameEditor.setBorder (juce::BorderSize<int> (0));
    instanceNameEditor.setIndents (0, 0);
    instanceNameEditor.setPopupMenuEnabled (false);
    instanceNameEditor.setScrollbarsShown (false);
    instanceNameEditor.setSelectAllWhenFocused (true);
    // Return commits and Escape cancels. Hiding a focused field also takes its focus away, so the
    // focus handler can still run after either of them and has to cope with an edit that is
    // already finished.
    instanceNameEditor.onReturnKey = [this] { commitInstanceName(); };
    instanceNameEditor.onEscapeKey = [this] { cancelInstanceNameEdit(); };
    instanceNameEditor.onFocusLost = [this] { instanceNameFocusLost(); };
}

void NewProjectAudioProcessorEditor::setUpBrowserWidgets()
{
    browserTitleLabel.setText ("LOAD SAMPLES", juce::dontSendNotification);
    browserTitleLabel.setJustificationType (juce::Justification::centredLeft);
    browserTitleLabel.setColour (juce::Label::textColourId, cream);
    browserTitleLabel.setFont (kestorpad::makeEditorFont (11.0f, true));
    addChildComponent (browserTitleLabel);

    browserPathBar.setInterceptsMouseClicks (true, true);
    browserPathBar.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    browserPathBar.onClick = [this] { showPathBarMenu(); };
    addChildComponent (browserPathBar);

    // One row per button keeps caption, role and action together. The reference points at the
    // editor's member, so the table may go out of scope once the loop has copied each action into
    // its button.
    struct BrowserButton
    {
        juce::TextButton& button;
        const char* text;
        bool binAction, primaryAction, closeAction;
        std::function<void()> onClick;
    };

    // Added back to front in this order.
    const BrowserButton buttons[] = {
        { browserLoadBinButton, "LOAD BIN", true, true, false, [this] { loadBinClicked(); } },
        { browserCancelButton, "", true, false, true, [this] { cancelSampleBrowser(); } },
        { browserBackButton, "<", false, false, false, [this] { browserBackClicked(); } },
        { browserUpButton, "UP", false, false, false, [this] { browserUpClicked(); } },
        { browserPlacesButton, "PLACES", false, false, false, [this] { showPlacesMenu(); } },
        { browserPreviewButton, "PREVIEW", false, false, false, [this] { previewToggled(); } },
        { browserAddSelectedButton, "ADD SEL", false, false, false, [this] { addSelectedToBin(); } },
        { browserAddAllButton, "ADD ALL", false, false, false, [this] { addAllToBin(); } },
        { browserRemoveButton, "REMOVE", true, false, false, [this] { removeSelectedFromBin(); } },
        { browserClearButton, "CLEAR", true, false, false, [this] { clearBinClicked(); } },
    };

    for (const auto& b : buttons)
    {
        b.button.setButtonText (b.text);
        b.button.setLookAndFeel (&controlButtonLookAndFeel);
        // Both calls are needed to leave the keyboard focus where it is. With the first alone, a
        // click would still offer the focus to a parent; the second stops the click from moving it
        // at all.
        b.button.setWantsKeyboardFocus (false);
        b.button.setMouseClickGrabsKeyboardFocus (false);
        // The role properties are set only when true. A missing property reads as an empty var,
        // which converts to false.
        if (b.binAction)
            b.button.getProperties().set ("browserBinAction", true);
        if (b.primaryAction)
            b.button.getProperties().set ("browserPrimaryAction", true);
        if (b.closeAction)
            b.button.getProperties().set ("browserCloseAction", true);
        b.button.onClick = b.onClick;
        addChildComponent (b.button);
    }

    // Must follow the loop's general setup. Preview starts on, and sending no notification means
    // previewToggled does not run during construction.
    browserPreviewButton.setClickingTogglesState (true);
    browserPreviewButton.setToggleState (true, juce::dontSendNotification);

    browserBinLabel.setText ("BIN", juce::dontSendNotification);
    browserBinLabel.setJustificationType (juce::Justification::centredLeft);
    browserBinLabel.setColour (juce::Label::textColourId, juce::Colour (0xffc48768));
    browserBinLabel.setFont (kestorpad::makeEditorFont (10.0f, true));
    addChildComponent (browserBinLabel);
}

void NewProjectAudioProcessorEditor::setUpLists()
{
    const ListColours columnColours { juce::Colour (0x22000000), juce::Colour (0x66d5bf7a), cream,
                                      juce::Colour (0xffd9c186), juce::Colour (0x22000000), juce::Colour (0x33d9c186) };
    const ListColours binColours { juce::Colour (0xff06080c), juce::Colour (0xff1e222a), juce::Colour (0xffc48768),
                                   juce::Colour (0xff8f2f2f), juce::Colour (0xff06080c), juce::Colour (0xff1e222a) };
    const ListColours linkColours { juce::Colour (0x33000000), juce::Colour (0x66d5bf7a), cream,
                                    juce::Colour (0xff8f2f2f), juce::Colour (0xff06080c), juce::Colour (0xff1e222a) };

    // The list keeps a plain pointer to its model and the parent does not own the list, so both
    // are stored in members by the code below. Lists start hidden.
    const auto makeList = [this] (const juce::String& name, juce::ListBoxModel& model, int rowHeight,
                                  bool multipleSelection)
    {
        auto list = std::make_unique<juce::ListBox> (name, &model);
        list->setRowHeight (rowHeight);
        list->setMultipleSelectionEnabled (multipleSelection);
        addChildComponent (*list);
        return list;
    };

    for (int column = 0; column < numBrowserColumns; ++column)
    {
        // These are references to the member pointers, so assigning to them fills the members. The
        // model is created first because the list takes its address.
        auto& model = browserColumnModels[(size_t) column];
        model = std::make_unique<SampleBrowserColumnModel> (*this, column);
        auto& list = browserColumnLists[(size_t) column];
        list = makeList ("SampleBrowserColumn" + juce::String (column), *model, 19, true);
        colourList (*list, columnColours, true);
    }

    // Column -1 marks the BIN list. It shares the model class with the browser columns, which use
    // 0 and up, so code that indexes by column must treat -1 separately.
    browserBinModel = std::make_unique<SampleBrowserColumnModel> (*this, -1);
    browserBinList = makeList ("SampleBrowserBin", *browserBinModel, 19, true);
    colourList (*browserBinList, binColours, true);

    instanceLinkListModel = std::make_unique<InstanceLinkListModel> (*this);
    instanceLinkList = makeList ("InstanceLinkList", *instanceLinkListModel, 20, false);
    colourList (*instanceLinkList, linkColours, false);
}

void NewProjectAudioProcessorEditor::attachParameters()
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    // Matched to getKnobs by index, and the names differ: the threshold knob drives detail, the
    // depth knob sensitivity and the hold knob retrigger. Go by the position, not by the name,
    // when changing a row.
    const char* const knobParameters[] = { ParameterIds::inputGain, ParameterIds::detail, ParameterIds::sensitivity,
                                           ParameterIds::retrigger, ParameterIds::leveling, ParameterIds::mix,
                                           ParameterIds::output };
    const auto knobs = getKnobs();

    for (size_t i = 0; i < knobs.size(); ++i)
        knobAttachments[i] = std::make_unique<SliderAttachment> (audioProcessor.apvts, knobParameters[i], *knobs[i]);

    // The attachments carry clicks to the parameters and parameter changes back to the buttons, so
    // these two need no onClick in wireButtonCallbacks.
    buttonAttachments[0] = std::make_unique<ButtonAttachment> (audioProcessor.apvts, ParameterIds::liveMode, liveModeButton);
    buttonAttachments[1] = std::make_unique<ButtonAttachment> (audioProcessor.apvts, ParameterIds::phaseInvert, phaseButton);
}

void NewProjectAudioProcessorEditor::switchPhaseInversionOff()
{
    // Intended: every opening of the editor switches phase inversion off, and the host hears of it.
    if (auto* phase = audioProcessor.apvts.getParameter (ParameterIds::phaseInvert))
        phase->setValueNotifyingHost (0.0f);
}

void NewProjectAudioProcessorEditor::wireButtonCallbacks()
{
    autoTrimButton.onClick = [this] { toggleAutoTrim(); };
    matrixModeButton.onClick = [this] { toggleMatrixMode(); };
    matrixVelocityPriorityButton.onClick = [this] { velocityPriorityClicked(); };
    matrixRoundRobinPriorityButton.onClick = [this] { roundRobinPriorityClicked(); };

    // The index is captured by value, so each button keeps its own slot after the loop ends.
    for (size_t slot = 0; slot < matrixSlotButtons.size(); ++slot)
        matrixSlotButtons[slot].onClick = [this, slot] { selectMatrixSlot ((int) slot); };

    matrixUndoButton.onClick = [this] { undoButtonClicked(); };
    samplesButton.onClick = [this] { samplesButtonClicked(); };
}

// JUCE expects that no component still uses a look and feel when it is destroyed. Walking the
// child list also covers hidden children and ones added later, but not components nested deeper or
// windows on the desktop.
void NewProjectAudioProcessorEditor::detachLookAndFeels()
{
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

// Defines the index order that labels, captions and parameter IDs follow. Moving an entry here
// alone would attach a knob to another knob's parameter.
std::array<NewProjectAudioProcessorEditor::AnimatedKnobSlider*, NewProjectAudioProcessorEditor::numKnobs>
NewProjectAudioProcessorEditor::getKnobs() noexcept
{
    return { &inputKnob, &thresholdKnob, &depthKnob, &holdKnob, &levelingKnob, &mixKnob, &outputKnob };
}
