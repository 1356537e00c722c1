#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <functional>
#include <memory>
#include "AboutOverlayComponent.h"
#include "EditorAnimation.h"
#include "HeaderControlLookAndFeel.h"
#include "ShadowPainter.h"

class TovaruautosamplerAudioProcessor;

// Zolvadeck's editor: one class, its definition split by concern.
//
//   PluginEditor.cpp          construction, teardown, control set-up, LISTEN, syncControlsFromProcessor
//   EditorLayout.cpp          resized, UI scale and its menu, logical/pixel conversions
//   EditorTick.cpp            the 16 ms tick and refreshControls
//   EditorPaint.cpp           paint order, background layer cache, value boxes (drawing, clicks, hover)
//   EditorSlotStrip.cpp       slot strip: cards and the selection outline joining the meter column
//   EditorSlotPainters.cpp    the strip's small painters: LED meter, lead star, rings, flags, gain bar
//   EditorMouse.cpp           mouse handlers, slot-strip clicks, slot selection, LEARN request
//   EditorSlotRename.cpp      the in-place slot rename field
//   EditorTakeGrid.cpp        take grid drawing, cell colours, cell hit test, cell preview
//   EditorLearnPanel.cpp      noise-floor learn panel
//   EditorDialogs.cpp         dialog panels: opening, closing, posted actions, text input; quit
//                             dialog; CLEAR, EXPORT, SETTINGS and preset entry points
//   EditorHints.cpp           hint layer entry points
//   EditorAudioSetup.cpp      device inputs for the slot routes; device-change watch entry point
//   ShadowPainter             drop shadows blurred in logical units and blitted in pixels
// Pure helpers (no component, no processor): EditorScale.h, EditorPalette.h, EditorGeometry,
// EditorAnimation, LevelText, EditorResources (embedded art and fonts). Components and looks:
// HeaderControlLookAndFeel, AboutOverlayComponent, ChoiceDialogComponent,
// TextInputDialogComponent (with DialogGeometry and DialogLook).
//
// Everything runs on the message thread. The editor polls its processor on the
// tick and writes some processor members directly (slot flags and gains, armed,
// selected slot, learn request, UI scale preset). It never outlives the processor.
class TovaruautosamplerAudioProcessorEditor : public juce::AudioProcessorEditor,
                                              public juce::Timer
{
public:
    using HeaderControlLookAndFeel = zolvadeck::HeaderControlLookAndFeel;
    using AboutOverlayComponent = zolvadeck::AboutOverlayComponent;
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
    // is open only brings it to the front and drops the new callbacks.
    void confirmQuit (std::function<void()> onConfirm, std::function<void()> onCancel);
    ChoiceDialogComponent* getQuitDialog() const noexcept { return quitDialog.get(); }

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

private:
    friend struct ZolvadeckEditorTestAccess;
    using EditorAction = std::function<void (TovaruautosamplerAudioProcessorEditor&)>;

    // Construction (PluginEditor.cpp)
    bool isStandalone() const noexcept;
    void styleHeaderButton (juce::TextButton&);
    static void applyFlatStyle (juce::TextButton&, double borderAlpha, double cornerSize);
    void setupValueSlider (juce::Slider&, juce::Label&, const juce::String& caption);
    void configureSlotNameEditor();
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
    void tickSlotSwitch();

    // Painting (EditorPaint.cpp, EditorSlotStrip.cpp, EditorTakeGrid.cpp, EditorLearnPanel.cpp)
    void drawBackground (juce::Graphics&);
    void drawLogo (juce::Graphics&);
    const juce::Image& getBackgroundLayer();
    void drawSlotStrip (juce::Graphics&);
    void drawSlotCard (juce::Graphics&, int slot, bool selected, float alpha);
    void drawSampleMatrix (juce::Graphics&, juce::Rectangle<int> area);
    void drawNextCellPulse (juce::Graphics&, juce::Rectangle<float> cell, juce::Colour, float cellHeight);
    void drawLearnPanel (juce::Graphics&);
    void drawHintBubble (juce::Graphics&);

    // Mouse (EditorMouse.cpp)
    juce::Point<float> toLogical (juce::Point<float> pixels) const noexcept;
    bool handleSlotStripMouseDown (const juce::MouseEvent&, juce::Point<float> p);
    void requestNoiseLearn();
    void openAboutOverlay();
    void repaintSlotCard (int slot, float grownBy);

    // Rename (EditorSlotRename.cpp)
    void cancelSlotRename();

    // Dialog panels (EditorDialogs.cpp). Every purpose has its own slot member.
    // Opening: store the new dialog in its slot (destroying any previous one),
    // then showDialog. A flow whose slot is already occupied brings that dialog
    // to the front (bringDialogToFront) and drops the new request. A button
    // whose action does more than close its own dialog runs it through
    // postedToEditor, so the dialog is never destroyed inside its own click.
    void showDialog (juce::Component& dialog);
    static void bringDialogToFront (juce::Component& dialog);
    void closeChoiceDialog (std::unique_ptr<ChoiceDialogComponent>& slot);
    // Asks for one line of text. OK closes the dialog, then calls onOk with the
    // text; CANCEL, Escape or a press beside the panel only closes it. While one
    // is open a second request brings it to the front and drops onOk.
    void showTextInputDialog (const juce::String& title, const juce::String& message, const juce::String& initialText,
                              std::function<void (juce::String)> onOk);
    void closeTextInputDialog();

    // Dialog flows (EditorDialogs.cpp). CLEAR, EXPORT, SETTINGS and the preset
    // menu are entry points the dialog and preset flows fill in.
    std::unique_ptr<ChoiceDialogComponent> createQuitDialog (std::function<void()> onExport,
                                                             std::function<void()> onClose,
                                                             std::function<void()> onCancelChoice);
    void closeQuitDialog();
    // Runs the action later on the message thread, and only if this editor
    // still exists then, so a dialog is never destroyed inside its own click.
    std::function<void()> postedToEditor (EditorAction action);
    void showClearDialog();
    void exportButtonClicked();
    void openSettings();
    void showPresetMenu();

    // Hints (EditorHints.cpp)
    void updateHint (juce::Point<float> logical);

    // Audio setup (EditorAudioSetup.cpp)
    void applyStandaloneDeviceInputs();
    // True when the device setup changed since the last check; with side
    // effects a change cancels learning and flashes the learn panel.
    bool checkAudioDeviceChange (bool withSideEffects);

    double nowMs() const;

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

    juce::TextEditor slotNameEditor;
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

    std::unique_ptr<ChoiceDialogComponent> clearDialog, exportChoiceDialog, exportReportDialog, quitDialog,
        presetConfirmDialog, presetFallbackDialog;
    std::unique_ptr<TextInputDialogComponent> textInputDialog;
    std::unique_ptr<juce::Component> settingsPanel;
    juce::String currentPresetName { "DEFAULT" };
    juce::String presetBaselineSnapshot;
    bool presetDirty = false;
    int presetCheckCounter = 0;

    // meterLevelDb, meterPeakDb and meterPeakHoldTicks per slot.
    std::array<zolvadeck::MeterBallistics, 5> meters;
    float aboutAlpha = 0.0f;
    bool aboutOpen = false;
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
    // The background art, black panels and logo at the current pixel size.
    juce::Image backgroundLayer;
    int backgroundLayerScaleIndex = -1;
    zolvadeck::ShadowPainter shadows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovaruautosamplerAudioProcessorEditor)
};
