#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "AboutOverlayComponent.h"
#include "EditorAnimation.h"
#include "EditorDrawnState.h"
#include "EditorPaintClip.h"
#include "HeaderControlLookAndFeel.h"
#include "PluginProcessor.h"
#include "ShadowPainter.h"
#include "UserPresetsFile.h"

// Zolvadeck's editor: one class, its definition split by concern.
//
//   PluginEditor.cpp          construction, teardown, control set-up, LISTEN, syncControlsFromProcessor
//   EditorLayout.cpp          resized, UI scale and its menu, logical/pixel conversions
//   EditorTick.cpp            the 16 ms tick and refreshControls
//   EditorRepaints.cpp        what each area shows, and repainting the areas a tick changed
//   EditorPaint.cpp           paint order, background layer cache, value boxes (drawing, clicks, hover)
//   EditorSlotStrip.cpp       slot strip: cards and the selection outline joining the meter column
//   EditorSlotPainters.cpp    the strip's small painters: LED meter, lead star, rings, flags, gain bar
//   EditorMouse.cpp           mouse handlers, slot-strip clicks, slot selection, LEARN request
//   EditorSlotRename.cpp      the in-place slot rename field
//   EditorTakeGrid.cpp        take grid drawing, cell colours, cell hit test, cell preview
//   EditorLearnPanel.cpp      noise-floor learn panel
//   EditorDialogs.cpp         dialog panels: opening, closing, posted actions, text input, notices,
//                             the question before unexported takes are dropped; quit dialog
//   EditorClearFlow.cpp       CLEAR: the question and its two clearing actions
//   EditorExportFlow.cpp      EXPORT: the slots question, folder chooser, export progress, report and
//                             NEW SESSION
//   EditorRecovery.cpp        crash recovery: the question at start, restoring takes, the journal's notices
//   EditorSettings.cpp        SETTINGS: opens the audio settings panel
//   EditorPresets.cpp         user presets: the preset button's label and menu, load, save, rename, delete
//   EditorHints.cpp           the hint table and its bubble
//   EditorAbout.cpp           the about panel: opening from the logo, its face
//   EditorAudioSetup.cpp      device inputs for the slot routes, the device watch, preset audio setups
//   ShadowPainter             drop shadows blurred in logical units and blitted in pixels
//   QueuedWindowEvents        hands JUCE the X events Xlib has queued (an idle editor paints nothing)
// Pure helpers (no component, no processor): EditorScale.h, EditorPalette.h, EditorGeometry,
// EditorPaintExtents (how far each piece reaches), EditorDrawnState (what each area shows),
// EditorPaintClip.h, EditorAnimation, LevelText, EditorResources (embedded art and fonts),
// ExportFlowRules, AudioSettingsItems, HintBubble, UserPresetsFile (the presets file), AudioSetupElement (a
// preset's device setup). Components and looks: HeaderControlLookAndFeel, AboutOverlayComponent,
// ChoiceDialogComponent, TextInputDialogComponent (with DialogGeometry and DialogLook),
// MinimalAudioSettingsComponent with MinimalAudioSettingsLookAndFeel.
//
// Everything runs on the message thread. The editor polls its processor on the
// tick and writes some processor members directly (slot flags and gains, armed,
// selected slot, learn request, UI scale preset). It never outlives the processor.
namespace juce { class StandalonePluginHolder; }
namespace zolvadeck::recovery { struct RecoveredSession; }

class TovaruautosamplerAudioProcessorEditor : public juce::AudioProcessorEditor,
                                              public juce::Timer
{
public:
    using HeaderControlLookAndFeel = zolvadeck::HeaderControlLookAndFeel;
    using AboutOverlayComponent = zolvadeck::AboutOverlayComponent;
    using UserPreset = zolvadeck::UserPreset;
    // In-editor dialog panels that cover the whole editor: a question with two
    // or three buttons, and a one-line text field with CANCEL and OK.
    class ChoiceDialogComponent;
    class TextInputDialogComponent;

    static constexpr int baseWidth = 700;
    static constexpr int baseHeight = 304;
    static constexpr int timerIntervalMs = 16;

    explicit TovaruautosamplerAudioProcessorEditor (TovaruautosamplerAudioProcessor&);
    ~TovaruautosamplerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    // Asks the user whether to quit although recorded takes are unexported.
    // onCancel runs for every answer (it releases the caller's pending mark);
    // onConfirm runs after it only for CLOSE. A second call while the dialog
    // is open only brings it to the front and drops the new callbacks. While
    // an export writes its files it asks instead whether to wait (WAIT) or to
    // stop the export and quit (STOP AND QUIT: onConfirm once it has stopped).
    void confirmQuit (std::function<void()> onConfirm, std::function<void()> onCancel);
    ChoiceDialogComponent* getQuitDialog() const noexcept { return quitDialog.get(); }

    // Takes up the standalone device as it is now: the inputs the slot routes
    // need, and its signature without the change warning. Built with the
    // editor, and again once the program opens its device after building it.
    void takeUpStandaloneDevice();

    // Applies a UI scale index (0, 1, 2); with persist it is also stored in the
    // processor's uiScalePreset.
    void setUiScale (int index, bool persist);
    void showUiScaleMenu();
    float getUiScaleFactor() const noexcept;
    // A child's pixel bounds in logical units.
    juce::Rectangle<float> toLogicalBounds (const juce::Component&) const;

    // Copies the processor's grid, retrigger, armed state and UI scale into the controls.
    void syncControlsFromProcessor();
    // Enabled state and look of LISTEN, CLEAR and EXPORT from the processor's status.
    void refreshControls();
    void listenButtonClicked();

    void selectSlot (int slot);
    void beginSlotRename (int slot);
    void commitSlotRename();
    void syncSlotNameEditor();

    // The slot whose lead marker (grown by 3) is under a logical point, or -1.
    int getLeadMarkerSlotAt (juce::Point<float>) const;
    // The slot whose output-gain bar (grown by 2) is under a logical point.
    bool getOutputGainSlotAt (juce::Point<float>, int& slot) const;
    // The cell of the current grid size under a logical point.
    bool getCellAt (juce::Point<float>, int& column, int& row) const;
    // Previews the filled cell under a logical point; without force, the cell
    // last previewed is not played again.
    bool previewCellAt (juce::Point<float>, bool force);
    // A click in a value box: steps the slider down or up from its outer thirds.
    bool stepValueBoxAt (juce::Point<float>, juce::Rectangle<int> box, juce::Slider&);
    void updateValueBoxHover (juce::Point<float>);
    void clearValueBoxHover();

    // A take-grid cell's colour for a slot, its output gain and a position
    // 0..1 from the first to the last column.
    static juce::Colour getCellColour (int slot, float gainDb, float position);

    // Painters that need nothing of the editor, in logical units.
    static void drawValueBox (juce::Graphics&, juce::Rectangle<int> box, const juce::String& label, int value, bool hovered);
    static void drawSlotMeter (juce::Graphics&, juce::Rectangle<int> column, float levelDb, float peakDb);
    static void drawLeadStar (juce::Graphics&, juce::Rectangle<float> area, juce::Colour, float alpha, bool isLead);
    static void drawInputFormatRings (juce::Graphics&, juce::Rectangle<float> area, bool stereo, juce::Colour);
    static void drawSlotFlagButton (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text,
                                    juce::Colour, bool on, float alpha);
    static void drawOutputGainBar (juce::Graphics&, juce::Rectangle<float> area, float gainDb, juce::Colour,
                                   float alpha, bool enabled);
    // The outline that joins a slot's card to the meter column at a selection amount.
    static juce::Path makeSlotCardPath (int slot, float amount);

    // Time seam: the high-resolution millisecond clock unless a test sets one.
    using Clock = std::function<double()>;
    void setClockForTesting (Clock);

    // Pointer seam: the main mouse position in logical screen pixels, JUCE's
    // main mouse source unless a test sets one. A tick reads it at most once
    // (each real read is a round trip to the window system).
    using PointerReader = std::function<juce::Point<float>()>;
    void setPointerForTesting (PointerReader);

    // Chooser seam: shows the chooser made from the request and later reports
    // the chosen file, or one with an empty path when cancelled. By default
    // JUCE's asynchronous chooser.
    struct ChooserRequest
    {
        juce::String title;
        juce::File initialFile;
        int flags = 0;
    };
    using ChooserLauncher = std::function<void (juce::FileChooser&, const ChooserRequest&,
                                                std::function<void (const juce::File&)> onChosen)>;
    void setChooserLauncherForTesting (ChooserLauncher);

private:
    friend struct ZolvadeckEditorTestAccess;
    friend class zolvadeck::AboutOverlayComponent;
    using EditorAction = std::function<void (TovaruautosamplerAudioProcessorEditor&)>;

    // Construction (PluginEditor.cpp)
    bool isStandalone() const noexcept;
    void styleHeaderButton (juce::TextButton&);
    static void applyFlatStyle (juce::TextButton&, double borderAlpha, double cornerSize);
    void setupValueSlider (juce::Slider&, juce::Label&, const juce::String& caption);
    void createSlotNameEditor();
    void setupValueSliders();
    void helpButtonClicked();
    void gridSliderChanged();
    void retriggerSliderChanged();
    juce::Rectangle<float> logicalArea (juce::Rectangle<int> logical) const;

    // Layout (EditorLayout.cpp)
    void placeChild (juce::Component&, juce::Rectangle<int> logical);
    void repaintLogical (juce::Rectangle<float> logical);

    // Tick (EditorTick.cpp)
    bool followProcessorUiScale();
    void tickHints();
    void tickAboutOverlay();
    void tickLearnPanel();
    void tickDeviceWatch();
    void tickPresetDirtyCheck();
    void tickRouteGuard();
    void tickSlots();
    void tickSlotSwitch (double now);

    // Repaints per area (EditorRepaints.cpp): each area is repainted only when
    // what it shows differs from what it was last repainted with.
    void repaintChangedAreas (double now);
    void repaintTakeGridChanges (const zolvadeck::drawn::TakeGrid&);
    zolvadeck::drawn::LearnPanel drawnLearnPanel() const;   // EditorLearnPanel.cpp
    zolvadeck::drawn::ValueBoxes drawnValueBoxes() const;
    zolvadeck::drawn::SlotStrip drawnSlotStrip() const;
    zolvadeck::drawn::Meter drawnMeter() const;
    zolvadeck::drawn::TakeGrid drawnTakeGrid (double now) const;
    zolvadeck::drawn::Face drawnFace (double now) const;

    // Painting (EditorPaint.cpp, EditorSlotStrip.cpp, EditorTakeGrid.cpp, EditorLearnPanel.cpp)
    void drawBackground (juce::Graphics&);
    void drawLogo (juce::Graphics&);
    const juce::Image& getBackgroundLayer();
    // Asked of a context without the scale transform.
    zolvadeck::FaceInClip findFaceInClip (const juce::Graphics&) const;
    void drawSlotStrip (juce::Graphics&, const zolvadeck::StripInClip& = {});
    void drawSlotCard (juce::Graphics&, int slot, bool selected, float alpha);
    void drawSampleMatrix (juce::Graphics&, juce::Rectangle<int> area, const zolvadeck::GridInClip& = {});
    void drawNextCellPulse (juce::Graphics&, juce::Rectangle<float> cell, juce::Colour, float cellHeight);
    void drawLearnPanel (juce::Graphics&);
    void drawHintBubble (juce::Graphics&);
    // The hint bubble's logical rectangle while one is shown.
    std::optional<juce::Rectangle<int>> shownHintBubble() const;

    // Mouse (EditorMouse.cpp)
    juce::Point<float> toLogical (juce::Point<float> pixels) const noexcept;
    bool handleSlotStripMouseDown (const juce::MouseEvent&, juce::Point<float> p);
    void requestNoiseLearn();
    void openAboutOverlay();
    void repaintSlotCard (int slot, float grownBy);

    // Rename (EditorSlotRename.cpp)
    void cancelSlotRename();
    void releaseClosedSlotNameEditor();

    // Dialog panels (EditorDialogs.cpp). Every purpose has its own slot member.
    // Opening: store the new dialog in its slot (destroying any previous one),
    // then showDialog. A flow whose slot is already occupied brings that dialog
    // to the front (bringDialogToFront) and drops the new request. A button
    // whose action does more than close its own dialog runs it through
    // postedToEditor, so the dialog is never destroyed inside its own click.
    void showDialog (juce::Component& dialog);
    static void bringDialogToFront (juce::Component& dialog);
    void closeChoiceDialog (std::unique_ptr<ChoiceDialogComponent>& slot);
    using DialogSlot = std::unique_ptr<ChoiceDialogComponent> TovaruautosamplerAudioProcessorEditor::*;
    // Runs the action at once while no take is unexported. Otherwise asks in
    // the slot (CANCEL left of the action's button) and runs the action after
    // that button; while the slot holds a question it only comes to the front.
    void confirmDiscardingUnexported (DialogSlot, const juce::String& title, const juce::String& message,
                                      const juce::String& actionText, EditorAction action);
    // A notice with CLOSE alone, which closes it; it replaces what the slot held.
    void showCloseOnlyNotice (DialogSlot, const juce::String& title, const juce::String& message);
    // Asks for one line of text. OK closes the dialog, then calls onOk with the
    // text; CANCEL, Escape or a press beside the panel only closes it. While one
    // is open a second request brings it to the front and drops onOk.
    void showTextInputDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                              std::function<void (juce::String)> onOk);
    void closeTextInputDialog();

    // Dialog flows (EditorDialogs.cpp). CLEAR, EXPORT and SETTINGS are entry
    // points the dialog flows fill in.
    std::unique_ptr<ChoiceDialogComponent> createQuitDialog (std::function<void()> onExport,
                                                             std::function<void()> onClose,
                                                             std::function<void()> onCancelChoice);
    void closeQuitDialog();
    void confirmQuitDuringExport (std::function<void()> onConfirm, std::function<void()> onCancel);
    // Runs the action later on the message thread, and only if this editor
    // still exists then, so a dialog is never destroyed inside its own click.
    std::function<void()> postedToEditor (EditorAction action);
    void showClearDialog();
    void exportButtonClicked();
    // Opens the audio settings panel of the running standalone holder, or
    // brings it to the front; hides the about overlay at once.
    void openSettings();
    void openSettingsPanel (juce::StandalonePluginHolder&);

    // User presets (EditorPresets.cpp). The list mirrors the presets file; the
    // label names the current preset and marks a state that differs from the
    // one last loaded or saved.
    static juce::File getUserPresetsFile();
    void loadUserPresets();
    // Writes the changed list; only once it is written does it replace the
    // list in use. A failure keeps the list (so the menu and label stay as
    // they were) and a notice under the flow's title names the reason.
    bool saveUserPresets (std::vector<UserPreset> changed, const juce::String& flowTitle);
    // The state element and the audio setup as one line of text.
    juce::String createPresetSnapshot() const;
    void updatePresetButtonText();
    juce::PopupMenu createPresetMenu();
    void showPresetMenu();
    void presetMenuItemChosen (int result);
    // Runs the action at once, or after LOAD in a question while takes are unexported.
    void confirmDiscardUnexported (EditorAction action);
    void loadDefaultPreset();
    void loadUserPreset (int index);
    void savePreset();
    void showSavePresetAsDialog();
    void savePresetAs (const juce::String& text);
    void showRenamePresetDialog();
    void renamePreset (const juce::String& text);
    void confirmDeletePreset();
    void deletePreset();
    void markPresetClean();
    int findPresetNamed (const juce::String& name) const;

    // Clear flow (EditorClearFlow.cpp)
    void clearAllSamples();
    void clearCurrentSlotSamples();
    void closeClearDialog();

    // Export flow (EditorExportFlow.cpp)
    void showExportChoiceDialog();
    void closeExportChoiceDialog();
    void chooseExportFolder (bool includeInactive);
    // The chooser's answer: starts the export into the folder (nothing when
    // its path is empty) and shows its progress in the report panel.
    void exportToFolder (const juce::File& folder, bool includeInactive);
    void showExportProgress (const juce::String& folderName);
    // The tick's update of the progress panel's counts.
    void tickExportProgress();
    // The one place the editor learns that an export ended and how: the
    // report replaces the progress panel when any file was attempted or the
    // export was cancelled; a quit question about the export is withdrawn; a
    // quit waiting for the export goes on.
    void exportFinished (const juce::File& folder, bool includeInactive,
                         const TovaruautosamplerAudioProcessor::ExportResult&);
    void showExportReport (const TovaruautosamplerAudioProcessor::ExportStats&, const juce::File& folder,
                           bool includeInactive, bool complete);
    // Nothing was written because the folder could not be made: the
    // processor's message and the system's reason, with CLOSE alone.
    void showExportFolderFailure (const juce::String& message, const juce::String& reason);
    // NEW SESSION: asks first while a take is unexported.
    void requestNewSession();
    void startNewSession();
    void closeExportReport();
    // The export wrote every file: the recovery journal has nothing to keep.
    void noteExportComplete();

    // Crash recovery (EditorRecovery.cpp): the journal's notices, the
    // RECOVER TAKES question, and the recovered takes put back.
    void tickRecovery();
    void keepRecoveryQuestionFocused();
    void showRecoveryQuestion();
    void discardRecoverableTakes();
    void restoreRecoveredSession (zolvadeck::recovery::RecoveredSession);

    // Hints (EditorHints.cpp)
    void updateHint (juce::Point<float> logical);
    juce::String getHintTextAt (juce::Point<float> logical) const;
    juce::String getSlotHintAt (int slot, juce::Point<float> logical) const;

    // About panel (EditorAbout.cpp)
    void drawAboutPanel (juce::Graphics&, juce::Rectangle<float> area, float alpha);

    // The logo drawn once per scale for the about panel's header row (an SVG is costly to draw).
    const juce::Image& getAboutLogoLayer (juce::Rectangle<float> row);

    // Audio setup (EditorAudioSetup.cpp). Each does nothing (or gives an empty
    // result) without the standalone holder.
    void applyStandaloneDeviceInputs();
    std::unique_ptr<juce::XmlElement> createAudioSetupXml() const;
    // Applies a preset's "AUDIO_SETUP" to the device; false without a holder or element.
    bool applyPresetAudioSetup (const juce::XmlElement* element, juce::StringArray& messages);
    // Opens exactly the device inputs the slot routes need.
    void applyRouteInputChannels();
    juce::String getAudioDeviceSignature() const;
    // True when the device setup changed since the last check; with side
    // effects a change cancels learning and flashes the learn panel.
    bool checkAudioDeviceChange (bool withSideEffects);
    // Notices a device that stopped or a server that went away (and a start
    // without the saved device): says so, stops LISTEN, keeps the takes, and
    // reopens the saved setup as soon as it is back, routes re-applied.
    void watchAudioDeviceLoss();
    void reportAudioDeviceLoss (const juce::String& deviceName);
    void reconnectAudioDevice();
    void clearUnavailableRoutes (juce::StringArray& messages);
    void showPresetFallbackDialog (const juce::StringArray& messages);

    double nowMs() const;
    juce::Point<float> mouseScreenPosition() const;

    //==============================================================================
    TovaruautosamplerAudioProcessor& audioProcessor;
    AboutOverlayComponent aboutOverlay { *this };

    juce::TextButton listenButton { "LISTEN" };
    juce::TextButton clearButton { "CLEAR" };
    juce::TextButton exportButton { "EXPORT" };
    juce::TextButton helpButton { "?" };
    juce::TextButton uiScaleButton;
    juce::TextButton settingsButton { "SETTINGS" };   // standalone only
    juce::TextButton presetButton { "DEFAULT" };      // standalone only
    juce::String audioDeviceSignature;
    int deviceCheckCounter = 0;
    bool audioDeviceMissing = false;
    std::unique_ptr<juce::XmlElement> lastOpenDevice;   // as the settings file keeps a device setup

    // The rename field exists only while a rename is open (and until the next
    // tick): every JUCE text field makes the desktop poll the pointer from the
    // window system up to 50 times a second.
    std::unique_ptr<juce::TextEditor> slotNameEditor;
    juce::Slider velocitySlider, roundRobinSlider, retriggerSlider;   // hidden value holders
    juce::Label velocityLabel, roundRobinLabel, retriggerLabel;       // hidden

    // Logical layout rectangles, set by resized.
    juce::Rectangle<int> logoBounds, learnPanelBounds, learnButtonBounds, contentBounds, matrixBounds;
    juce::Rectangle<int> helpButtonBounds, uiScaleButtonBounds;
    juce::Rectangle<int> retriggerBoxBounds, velocityBoxBounds, roundRobinBoxBounds;
    std::array<juce::Rectangle<int>, 5> slotCardBounds, slotNameBounds, leadMarkerBounds, soloButtonBounds,
        muteButtonBounds, outputGainBounds, slotMeterBounds;

    HeaderControlLookAndFeel headerLookAndFeel;
    juce::Image backgroundImage;
    std::unique_ptr<juce::Drawable> logoDrawable, smileyDrawable;
    // The learn-panel icon recoloured for the slot it was last drawn for.
    std::unique_ptr<juce::Drawable> tintedSmiley;
    juce::Colour tintedSmileyColour;

    // learnGlow, learnShhhAlpha, learnFloorFlash, learnWarningFlash,
    // learnPanelSlot and learnPanelFloorDb.
    zolvadeck::LearnPanelEnvelopes learnPanel;

    // The folder chooser of the last export, kept until the next one replaces it.
    std::unique_ptr<juce::FileChooser> exportChooser;
    ChooserLauncher chooserLauncher;
    // The folder's name while the report panel shows an export's progress, else empty.
    juce::String exportProgressFolder;
    // The shell's quit, waiting for a stopped export to end.
    std::function<void()> quitWhenExportEnds;
    // While the quit question asks about a running export: the shell's release
    // of its quit request, called when the export ends before an answer.
    std::function<void()> releaseQuitQuestionAtExportEnd;
    std::unique_ptr<ChoiceDialogComponent> clearDialog, exportChoiceDialog, exportReportDialog, newSessionDialog,
        quitDialog, presetConfirmDialog, presetFallbackDialog, presetWriteFailedDialog, recoveryDialog,
        recoveryNoticeDialog;
    juce::String recoveryQuestionText;
    int recoveryOfferedDamage = 0;
    std::unique_ptr<TextInputDialogComponent> textInputDialog;
    std::unique_ptr<juce::Component> settingsPanel;
    std::vector<UserPreset> userPresets;
    // The file's presets as this editor last read or wrote them.
    std::vector<UserPreset> userPresetsLastSeen;
    juce::String currentPresetName { "DEFAULT" };
    juce::String presetBaselineSnapshot;
    bool presetDirty = false;
    int presetCheckCounter = 0;

    // meterLevelDb, meterPeakDb and meterPeakHoldTicks per slot.
    std::array<zolvadeck::MeterBallistics, 5> meters;
    float aboutAlpha = 0.0f;
    bool aboutOpen = false;
    juce::Image aboutLogoLayer;
    int aboutLogoLayerScaleIndex = -1;
    int lastPreviewColumn = -1, lastPreviewRow = -1;
    int nextCellColumn = -1, nextCellRow = -1;
    int selectedSlot = 0, previousSlot = 0;
    int gainDragSlot = -1, renamingSlot = -1;
    float gainDragStartDb = 0.0f, gainDragStartX = 0.0f;
    float slotSwitchProgress = 1.0f;
    double slotSwitchStartMs = 0.0;
    double lastSlotClickMs = 0.0;
    int lastSlotClickSlot = -1;
    std::array<float, 5> slotSelectAmount {};
    int uiScaleIndex = 0;
    bool velocityBoxHovered = false, roundRobinBoxHovered = false, retriggerBoxHovered = false;
    bool statusCapturing = false, statusReadyForHit = false;
    bool hintsEnabled = false;
    juce::String hintText;
    juce::Point<float> hintPosition;
    std::array<float, 60> cellFlash {};   // index row x 12 + column

    Clock clock;
    PointerReader pointer;
    // What each area showed when the tick last repainted it.
    zolvadeck::drawn::Face shownFace;
    float shownAboutAlpha = 0.0f;
    // The background art, black panels and logo at the current pixel size.
    juce::Image backgroundLayer;
    int backgroundLayerScaleIndex = -1;
    zolvadeck::ShadowPainter shadows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovaruautosamplerAudioProcessorEditor)
};
