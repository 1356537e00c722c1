#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "PluginProcessor.h"
#include "EditorEnvironment.h"
#include "components/AnimatedKnobSlider.h"
#include "components/LiveModeDrawableButton.h"
#include "components/SampleBrowserPathBar.h"
#include "components/TooltipBubble.h"
#include "lookandfeel/ControlButtonLookAndFeel.h"
#include "lookandfeel/KnobLookAndFeel.h"
#include "lookandfeel/SampleBrowserPopupLookAndFeel.h"
#include "lookandfeel/UiScaleCalloutLookAndFeel.h"
#include "view/MatrixPainter.h"
#include "view/MeterBallistics.h"
#include "view/MeterSegments.h"
#include "browser/BrowserEntry.h"
#include "browser/BrowserColumnsListing.h"
#include <set>
#include "browser/BrowserMenus.h"
#include "browser/RowDoubleClickGuard.h"

/** Kestorpad's editor: a fixed 700 x 400 layout drawn at a UI scale of 1, 1.5
    or 2, with its own 16 ms tick as its only clock. Message thread only; the
    audio thread is reached through the processor's atomics, display ring and
    parameter tree.

    The class is whole, its definition split by area. Each area keeps its state
    in its own section below and its code in its own file:

      PluginEditor.cpp            construction, teardown, styleControlButton
      EditorLayout.cpp            resized, UI scale presets and scale functions, main-control visibility
      EditorUiScaleCallout.cpp    the UI-scale callout box
      EditorPaint.cpp             paint: background and logo (cached per scale), section order, overlay panels
      EditorTimer.cpp             the tick: scale follow, meters, display-ring drain, fades, browser visibility
      EditorKnobs.cpp             knob hover and highlight animation, the LEVELING click
      EditorToasts.cpp            the matrix and browser status toasts, paintOverChildren
      EditorMatrixButtons.cpp     states and look properties of the buttons beside the matrix
      EditorMatrixView.cpp        the matrix painter's state, velocity-range layers, the hit flash model
      EditorMatrixEditing.cpp     mouse dispatch, cell auditions and drags, velocity-range drags, edit flashes
      EditorMatrixActions.cpp     the matrix buttons' actions: slots, mute, AUTO/MAN, AUTO TRIM, UNDO, V, R
      EditorFileDrops.cpp         files dragged from outside onto the matrix or the open browser
      EditorRelink.cpp            relinking a missing sample through a file chooser
      EditorFileJobs.cpp          file work on the processor's worker: starting, applying, progress, cancelling
      EditorScope.cpp             the detection scope's columns, its painter and the images it reuses
      EditorScopeLayers.cpp       the scope's layers: trigger band, threshold lines, LEVELING overlay, markers, fades
      EditorMeters.cpp            the input and output meter painters
      EditorIndicatorStrip.cpp    the eight indicator cells: painting, hit test, presses and filter drags
      EditorVelocityCurve.cpp     the velocity-curve panel: painting, press, drag, release
      EditorBrowser.cpp           the sample browser overlay: opening, layout, columns, navigation, row clicks
      EditorBrowserRows.cpp       the browser's rows and the hovered folder row
      EditorBin.cpp               the BIN staging list and LOAD BIN
      EditorPlaces.cpp            the PLACES and path-bar menus, favourite stars
      EditorInstanceLink.cpp      the LINK popup and the instance-name editor
      EditorTooltips.cpp          the editor's own tooltips (the bubble is components/TooltipBubble)
      EditorAbout.cpp             the about overlay
      lists/                      the list models of the browser columns, the BIN and the LINK popup
      EditorEnvironment.h         the clock, mouse and modifier seam that tests replace

    Leaf pieces that need no editor live in components/, lookandfeel/, view/,
    browser/ and resources/ (namespace kestorpad) and never include this header. */
class NewProjectAudioProcessorEditor : public juce::AudioProcessorEditor,
                                       public juce::FileDragAndDropTarget,
                                       public juce::Timer
{
public:
    using AnimatedKnobSlider = kestorpad::AnimatedKnobSlider;
    using LiveModeDrawableButton = kestorpad::LiveModeDrawableButton;
    using SampleBrowserPathBar = kestorpad::SampleBrowserPathBar;
    using TooltipBubble = kestorpad::TooltipBubble;
    using KnobLookAndFeel = kestorpad::KnobLookAndFeel;
    using ControlButtonLookAndFeel = kestorpad::ControlButtonLookAndFeel;
    using UiScaleCalloutLookAndFeel = kestorpad::UiScaleCalloutLookAndFeel;
    using SampleBrowserPopupLookAndFeel = kestorpad::SampleBrowserPopupLookAndFeel;
    using MeterReading = kestorpad::MeterReading;
    using DisplayFrame = NewProjectAudioProcessor::DisplayFrame;
    using ImportReport = NewProjectAudioProcessor::ImportReport;
    using LinkableInstance = NewProjectAudioProcessor::LinkableInstance;
    class SampleBrowserColumnModel;
    class InstanceLinkListModel;

    static constexpr int baseWidth = 700;
    static constexpr int baseHeight = 400;
    static constexpr int timerIntervalMs = 16;
    static constexpr int numKnobs = 7;
    static constexpr int numBrowserColumns = 4;
    static constexpr int cellCount = kestorpad::matrixCellCount;
    static constexpr int waveformPointCapacity = 256;

    /** A fading status message (the matrix toast and the browser toast). */
    struct StatusToast
    {
        juce::String text;
        float alpha = 0.0f;
        float secondsLeft = 0.0f;
        bool showing = false;
    };

    /** The file paths of one slot's 60 cells in grid order (layer + 12 x round
        robin); empty for an unoccupied cell. */
    using CellPathSnapshot = std::array<juce::String, cellCount>;

    /** A matrix cell address; (-1, -1) is none. */
    struct CellAddress
    {
        int layer = -1;
        int roundRobin = -1;
        bool operator== (const CellAddress& other) const noexcept { return layer == other.layer && roundRobin == other.roundRobin; }
        bool operator!= (const CellAddress& other) const noexcept { return ! operator== (other); }
    };

    /** The clickable indicator cells. */
    enum class IndicatorCell { none, rrMode, rrReset, phase, linkMode, name, hpf, lpf };

    /** A tooltip lookup result: the control's key, its text and the anchor in editor coordinates. */
    struct TooltipTarget
    {
        juce::String key;
        juce::String text;
        juce::Rectangle<int> anchor;
    };

    explicit NewProjectAudioProcessorEditor (NewProjectAudioProcessor&);
    ~NewProjectAudioProcessorEditor() override;

    /** Replaces the clock, mouse and modifier source (tests); the environment must outlive the editor. */
    void setEnvironment (kestorpad::EditorEnvironment& newEnvironment) noexcept { environment = &newEnvironment; }

    //==============================================================================
    // Construction (PluginEditor.cpp)
    void styleControlButton (juce::TextButton& button, const juce::String& text);

    //==============================================================================
    // Layout, UI scale and scale functions (EditorLayout.cpp)
    void resized() override;
    void applyUiScaleToChildren();
    void layoutKnobWithLabel (int centreX, juce::Label& label, AnimatedKnobSlider& knob);
    void setUiScalePreset (int preset, bool persist);
    void setMainControlsVisible (bool visible);

    /** 1, 1.5 or 2 for the presets 0, 1 and 2; any other preset counts as 0. */
    static float scaleForPreset (int preset) noexcept;
    float getUiScale() const noexcept { return scaleForPreset (uiScalePreset); }
    int scaled (float baseLength) const noexcept;
    float scaledFloat (float baseLength) const noexcept;
    float scaledStroke (float baseLength) const noexcept;
    juce::Rectangle<int> scaledRect (float x, float y, float width, float height) const noexcept;

    //==============================================================================
    // UI-scale callout (EditorUiScaleCallout.cpp)
    void uiScaleButtonClicked();
    void showUiScaleCallout (bool show);
    void dismissUiScaleCallout();
    void uiScaleCalloutClosed();

    //==============================================================================
    // Painting (EditorPaint.cpp)
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    //==============================================================================
    // Tick (EditorTimer.cpp, EditorKnobs.cpp)
    void timerCallback() override;
    /** Starts the tick once the editor is in a window (see EditorTimer.cpp). */
    void parentHierarchyChanged() override;
    void animateKnobHover (AnimatedKnobSlider& knob);
    void animateKnobHighlight (AnimatedKnobSlider& knob);
    void levelingKnobClicked (AnimatedKnobSlider& knob);
    std::array<AnimatedKnobSlider*, numKnobs> getKnobs() noexcept;

    //==============================================================================
    // Status toasts (EditorToasts.cpp)
    void showStatusMessage (bool browserToast, const juce::String& text);
    void stepStatusToast (StatusToast& toast, juce::Rectangle<int> repaintArea);
    void paintStatusToast (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, float alpha);

    /** Where a toast of this text sits in area and the lines it shows (at most three). */
    struct StatusToastLayout
    {
        juce::Rectangle<int> box;
        juce::StringArray lines;
        juce::Font font;
        int horizontalInset = 0, verticalInset = 0, lineHeight = 0;
    };
    StatusToastLayout getStatusToastLayout (juce::Rectangle<int> area, const juce::String& text) const;
    juce::Rectangle<int> getBrowserToastArea() const;

    /** "1 sample missing — double-click to locate", or the plural for other counts. */
    static juce::String makeMissingSamplesMessage (int missingCount);

    //==============================================================================
    // Matrix buttons (EditorMatrixButtons.cpp)
    void updateMatrixButtons();
    static void setMatrixAccentProperty (juce::Colour accent, juce::Component& button);

    //==============================================================================
    // Matrix view (EditorMatrixView.cpp)
    void paintSampleMatrix (juce::Graphics&, juce::Rectangle<int> area);
    bool getFilledLayerRange (int& first, int& end);
    void updateVelocityRangeLayers();
    int getActiveSlotIndex() const noexcept;
    kestorpad::MatrixGridGeometry getMatrixGrid() const noexcept;

    /** The flash model's part for one drained display frame, with the matrix's
        layer count of this tick; true when it lit a cell. */
    bool flashCellForFrame (const DisplayFrame& frame, int layerCount);

    //==============================================================================
    // Matrix editing, file drops and matrix actions (EditorMatrixEditing.cpp)
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool getMatrixCellAt (juce::Point<int> point, int& layer, int& roundRobin);
    bool hitTestVelocityRange (juce::Point<int> point, bool& nearStart);
    void dragVelocityRangeHandle (juce::Point<int> point);
    bool auditionMatrixCellAt (juce::Point<int> point, bool force);
    CellPathSnapshot captureCellPaths (int slot);
    void flashChangedCells (const CellPathSnapshot& before, int slot);
    void undoButtonClicked();
    void velocityPriorityClicked();
    void roundRobinPriorityClicked();
    void selectMatrixSlot (int slotIndex);
    void toggleMatrixMode();
    void toggleAutoTrim();

    //==============================================================================
    // Missing-sample relink (EditorRelink.cpp)
    void locateMissingSample (int slot, int layer, int roundRobin);

    /** The chooser's answer for the cell fixed when it opened; File() when cancelled. */
    void relinkMissingSample (const juce::File& chosen, int slot, int layer, int roundRobin);
    void openRelinkChooser (const juce::String& storedPath, const juce::File& startFolder, int slot, int layer, int roundRobin);
    void applyRelink (kestorpad::PreparedSamples&& prepared, int slot, int layer, int roundRobin);

    /** The chooser's wildcards: the five sample extensions in both letter cases. */
    static juce::String getRelinkChooserPatterns();

    //==============================================================================
    // Detection scope (EditorScope.cpp)
    void resizeScopeHistory (int width);
    /** Folds a frame into the columns; true when a pushed column changed what the scope shows. */
    bool addScopeFrame (const DisplayFrame& frame);
    bool pushScopeColumn (float trigger, bool hasMarker, float markerAge, float framesPerColumn, float strength, float velocity);
    void paintDetectionScope (juce::Graphics&, juce::Rectangle<int> area);

    /** 1024 / N with N the column count: the display frames folded into one column. */
    float getScopeFramesPerColumn() const noexcept;

    //==============================================================================
    // Meters (EditorMeters.cpp); the ballistics run in the tick
    void paintMeters (juce::Graphics&, juce::Rectangle<int> area);
    void paintMeter (juce::Graphics&, juce::Rectangle<float> bar, float levelDb, float holdDb);
    static juce::String formatDecibels (float linear);

    //==============================================================================
    // Indicator strip (EditorIndicatorStrip.cpp)
    void paintIndicatorStrip (juce::Graphics&, juce::Rectangle<int> area);
    void paintIndicatorCell (juce::Graphics&, juce::Rectangle<int> cell, const juce::String& caption, const juce::String& value, bool active);
    void paintFilterIndicator (juce::Graphics&, juce::Rectangle<int> cell, const juce::String& caption, const juce::String& valueText, const char* parameterId);
    IndicatorCell getIndicatorAt (juce::Point<float> point) const;
    void indicatorPressed (IndicatorCell cell, const juce::MouseEvent& event);
    void filterIndicatorDragged (const juce::MouseEvent& event);
    void filterIndicatorReleased();
    void cycleChoiceParameter (const char* parameterId);
    bool switchInstanceLinkOff();

    /** Tick: repaints the strip when the host moved a value it shows (automation, undo, a
        project reload) or the instance got another name, as the tick does for the velocity
        curve; also the scope when "detail" moved, so its threshold lines follow while no
        display frame arrives. */
    void followIndicatorParameters();

    //==============================================================================
    // Velocity-curve panel (EditorVelocityCurve.cpp)
    void paintVelocityCurve (juce::Graphics&, juce::Rectangle<int> area);
    void velocityCurvePressed (const juce::MouseEvent& event);
    void velocityCurveDragged (const juce::MouseEvent& event);
    void velocityCurveReleased();

    //==============================================================================
    // File work off the window thread (EditorFileJobs.cpp)
    using Lane = kestorpad::FileWorker::Lane;
    void startFileJob (Lane lane, kestorpad::FileWorker::Work work, const juce::String& workingText);
    void applyFinishedFileJobs();
    void followFileJobs();
    void endFileJobWait();
    void cancelBrowserFileJobs();
    void cancelAllFileJobs();

    // Sample browser (EditorBrowser.cpp)
    void samplesButtonClicked();
    void openSampleBrowser();
    void cancelSampleBrowser();
    void layoutSampleBrowser();
    void navigateBrowserTo (const juce::File& folder, bool addToHistory, int fromColumn);
    void refreshBrowserColumns();
    void updateBrowserButtons();
    void setBrowserActionAvailable (juce::Button& button, bool available);
    void updateBrowserHover (juce::Point<int> mouseInEditor);
    void paintBrowserRow (int column, int row, juce::Graphics&, int width, int height, bool selected);
    void browserRowClicked (int column, int row, bool addToBin, bool openFolder);
    void browserRowDoubleClicked (int column, int row);
    void focusActiveBrowserList();
    void browserBackClicked();
    void browserUpClicked();
    void previewToggled();
    void hideSampleBrowser();
    std::vector<juce::Component*> getBrowserWidgets();
    juce::ListBox* getBrowserList (int column) const;
    void auditionBrowserFile (const juce::String& path);
    bool isNewBinCandidate (const juce::File& file) const;
    bool isNewBinCandidate (const kestorpad::BrowserEntry& entry) const;
    void requestBrowserColumns (const juce::StringArray& candidates, bool nearestExisting, bool addToHistory, int fromColumn);
    void showBrowserColumns (const kestorpad::BrowserColumnsListing& listing, bool addToHistory);
    void checkPlacesInBackground();
    static void grabFocusIfShowing (juce::Component& list);
    static int indexOfFileIgnoringCase (const juce::Array<kestorpad::BrowserEntry>& entries, const juce::File& file);

    //==============================================================================
    // BIN (EditorBin.cpp)
    /** Checks the files on the file worker and adds those that pass; afterwards runs once the
        result is applied. With onlyRegularSampleFiles, paths that are not (or no longer) regular
        sample files are dropped without a word first. True when files were added by the time it
        returns. */
    bool addFilesToBin (const juce::StringArray& files, std::function<void()> afterwards = nullptr,
                        bool onlyRegularSampleFiles = false);
    struct BinAdditionCheck;
    void startBinAddition (std::function<juce::StringArray()> listFiles, std::function<void()> afterwards,
                           bool onlyRegularSampleFiles);
    bool applyBinAddition (const BinAdditionCheck& check);
    void restoreBrowserFocus (int activeColumn);
    void startBinLoad();
    bool commitBinLoad (kestorpad::PreparedSamples&& prepared, const juce::String& folderToRemember, ImportReport& report);
    void closeSampleBrowser (bool apply);
    static juce::String makeBinResultMessage (const ImportReport& report, const juce::String& verb, int count);
    static int indexOfPathIgnoringCase (const juce::StringArray& list, const juce::String& path);
    void addSelectedToBin();
    void removeSelectedFromBin();
    void addAllToBin();
    void clearBinClicked();
    void loadBinClicked();
    bool clearActiveSlotForEmptyBin (ImportReport* report);
    void refillBinFromProcessor();
    void showBinSelection();

    //==============================================================================
    // PLACES and path-bar menus, favourites (EditorPlaces.cpp)
    void showPlacesMenu();
    void placesMenuItemChosen (int itemId);
    void showPathBarMenu();
    void pathBarMenuItemChosen (int itemId);
    juce::Rectangle<int> getFavouriteStarBounds (int rowWidth, int rowHeight) const;
    bool isOverFavouriteStar (int column, int row, juce::Point<int> pointInRow);
    void paintFavouriteStar (juce::Graphics&, int column, int row, bool favourite, int width, int height);
    /** Marks the listed folder rows the favourites list holds (on listing and on every change). */
    void markFavouriteRows();

    /** The menus as they would open now; also takes the copies their results act on. */
    juce::PopupMenu preparePlacesMenu();
    juce::PopupMenu preparePathBarMenu();
    void showBrowserMenu (juce::PopupMenu menu, juce::Component& target, int minimumWidth,
                          std::function<void (NewProjectAudioProcessorEditor&, int)> chosen);

    //==============================================================================
    // LINK popup and instance name (EditorInstanceLink.cpp)
    void toggleInstanceLinkList();
    void hideInstanceLinkList();
    void refreshInstanceLinkList();
    void layoutInstanceLinkList();
    void paintInstanceLinkPanel (juce::Graphics&);
    void paintInstanceLinkRow (int row, juce::Graphics&, int width, int height, bool selected);
    void instanceLinkRowClicked (int row);
    void beginInstanceNameEdit();
    bool isOverInstanceNameEditor (juce::Point<int> point) const;
    void commitInstanceName();
    void cancelInstanceNameEdit();
    void instanceNameFocusLost();
    void layoutInstanceNameEditor();

    //==============================================================================
    // Tooltips (EditorTooltips.cpp)
    void updateTooltip (float secondsPerTick, juce::Point<int> mouse);
    std::optional<TooltipTarget> findTooltipAt (juce::Point<int> point);
    juce::Rectangle<int> getTooltipBubbleBounds (const juce::String& text, juce::Rectangle<int> anchor) const;
    bool isTooltipSuppressed (juce::Point<int> mouse) const;
    void hideTooltipBubble();
    std::optional<TooltipTarget> findBrowserTooltipAt (juce::Point<int> point);
    std::optional<TooltipTarget> findMainTooltipAt (juce::Point<int> point);

    /** The row rule of the BIN list (column -1) and the browser columns: overRow when the
        point lies on an existing row, with the full name as target when the row cuts it short. */
    struct ListRowTooltip
    {
        bool overRow = false;
        std::optional<TooltipTarget> target;
    };
    ListRowTooltip findListRowTooltip (juce::ListBox& list, juce::Point<int> point, const juce::String& prefix, int column);
    std::optional<TooltipTarget> findMatrixCellTooltip (juce::Point<int> point);

    /** A matrix cell's tooltip: file, place, mapping, state, figures and path; the drop hint for an empty cell. */
    static juce::String describeMatrixCell (const kestorpad::MatrixCellInfo& cell, int layer, int roundRobin);

    //==============================================================================
    // About overlay (EditorAbout.cpp)
    void paintAboutOverlay (juce::Graphics&, juce::Rectangle<int> area, float alpha);
    void paintAboutLogo (juce::Graphics&, juce::Rectangle<int> row, float alpha);
    juce::Rectangle<int> getLogoBox() const noexcept;

    /** A press on the logo (when there is one) opens the overlay: true when it did. */
    bool openAboutOverlayAt (juce::Point<int> point);

    /** Any press while the overlay is requested closes it at once, without a fade: true when it did. */
    bool closeAboutOverlay();

    //==============================================================================
    // Members. They are public because the area files, the nested list models and the
    // tests read them; only the message thread touches them.
    NewProjectAudioProcessor& audioProcessor;

    // Components, in construction order (see PluginEditor.cpp for the order of the children)
    AnimatedKnobSlider inputKnob, thresholdKnob, depthKnob, holdKnob, levelingKnob, mixKnob, outputKnob;
    juce::Label inputLabel, thresholdLabel, depthLabel, holdLabel, levelingLabel, mixLabel, outputLabel;
    juce::TextButton samplesButton { "Load Sample" };
    juce::TextButton uiScaleButton;
    juce::TextButton autoTrimButton { "AUTO TRIM" };
    juce::TextButton matrixModeButton { "AUTO" };
    juce::TextButton matrixVelocityPriorityButton { "V" };
    juce::TextButton matrixRoundRobinPriorityButton { "R" };
    juce::TextButton matrixUndoButton { "UNDO" };
    std::array<juce::TextButton, kestorpad::slotCount> matrixSlotButtons;
    LiveModeDrawableButton liveModeButton;
    juce::TextButton linkButton { "LINK" };
    juce::TextEditor instanceNameEditor;
    juce::TextButton phaseButton;
    juce::Label browserTitleLabel;
    SampleBrowserPathBar browserPathBar;
    juce::TextButton browserLoadBinButton { "LOAD" };
    juce::TextButton browserCancelButton { "CANCEL" };
    juce::TextButton browserBackButton { "<" };
    juce::TextButton browserUpButton { "UP" };
    juce::TextButton browserPlacesButton { "PLACES" };
    juce::TextButton browserAddSelectedButton { "ADD >" };
    juce::TextButton browserAddAllButton { "ADD ALL" };
    juce::TextButton browserRemoveButton { "< REMOVE" };
    juce::TextButton browserClearButton { "CLEAR" };
    juce::TextButton browserPreviewButton { "PREVIEW" };
    juce::Label browserBinLabel;
    std::array<std::unique_ptr<SampleBrowserColumnModel>, numBrowserColumns> browserColumnModels;
    std::array<std::unique_ptr<juce::ListBox>, numBrowserColumns> browserColumnLists;
    std::unique_ptr<SampleBrowserColumnModel> browserBinModel;
    std::unique_ptr<juce::ListBox> browserBinList;
    std::unique_ptr<InstanceLinkListModel> instanceLinkListModel;
    std::unique_ptr<juce::ListBox> instanceLinkList;

    // Knob and button bindings to the parameter tree: the seven knobs, then Live Mode and phase
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, numKnobs> knobAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, 2> buttonAttachments;

    // Looks, destroyed before the components: the destructor detaches them first
    KnobLookAndFeel knobLookAndFeel;
    ControlButtonLookAndFeel controlButtonLookAndFeel;
    UiScaleCalloutLookAndFeel uiScaleCalloutLookAndFeel;
    SampleBrowserPopupLookAndFeel browserPopupLookAndFeel;

    //==============================================================================
    // Frame state: scale, artwork and the named layout rectangles
    int uiScalePreset = 0;
    AnimatedKnobSlider* highlightedKnob = nullptr;
    juce::Image backgroundImage;
    std::unique_ptr<juce::Drawable> logoDrawable;
    juce::Point<int> logoPosition { 17, 11 };
    juce::Rectangle<int> matrixArea, scopeArea, velocityCurveArea, indicatorStripArea, overlayArea, sampleBrowserArea, metersArea;
    juce::Rectangle<int> rrModeIndicatorArea, rrResetIndicatorArea, phaseIndicatorArea, linkModeIndicatorArea;
    juce::Rectangle<int> hpfIndicatorArea, lpfIndicatorArea, waveIndicatorArea, nameIndicatorArea;
    juce::Rectangle<int> instanceLinkListArea, binPanelArea;

    // UI-scale callout
    bool uiScaleCalloutOpen = false;
    juce::Component::SafePointer<juce::CallOutBox> uiScaleCallout;

    // Tick: meters, display-ring drain, matrix dimensions and curve seen last, fades
    MeterReading inputMeter, outputMeter;
    double lastMeterTickMs = 0.0;
    std::vector<DisplayFrame> drainedFrames;   // one tick's worth, allocated once
    std::array<kestorpad::MeterLook, 2> shownMeterLooks {};   // input and output as last repainted
    int matrixLayerCount = 0;
    int matrixRoundRobinCount = 0;
    float lastVelocityCurve = 0.0f;
    std::array<float, waveformPointCapacity> waveformPreview {};
    std::array<float, waveformPointCapacity> waveformReadings {};   // this tick's overview, compared with the preview
    int waveformPointCount = 0;
    float velocityRangeOverlayAlpha = 0.0f;
    float levelingOverlayAlpha = 0.0f;
    bool altOverMatrix = false;
    juce::uint64 favouritesRevisionSeen = 0;

    // Status toasts
    StatusToast matrixToast, browserToast;

    // Matrix view and editing
    std::array<float, cellCount> cellFlash {};
    std::array<float, cellCount> shownCellFlash {};   // the flashes as last repainted
    int velocityRangeStartLayer = 0;
    int velocityRangeEndLayer = kestorpad::matrixLayerCount;
    CellAddress lastAuditionedCell, cellDragSource, cellDragTarget;
    bool cellDragActive = false;
    bool cellDragCopy = false;
    bool draggingVelocityRangeStart = false;
    bool draggingVelocityRangeEnd = false;
    bool fileDragOverMatrix = false;
    int lastClickedSlot = -1;
    double lastSlotClickMs = 0.0;
    std::pair<float, float> velocityRangeAtPress;   // the slot's range floats when a bar end was pressed
    kestorpad::MatrixPainter matrixPainter;

    // Missing-sample relink
    std::unique_ptr<juce::FileChooser> relinkChooser;

    // Detection scope: one column per pixel of the scope, oldest first, and the column being filled
    std::vector<float> scopeTriggerColumns, scopeStrengthColumns, scopeVelocityColumns;
    std::vector<juce::uint8> scopeMarkerColumns;
    int scopeSettledColumns = 0;   // the newest columns that look like the newest one, itself included
    float scopeFramesInColumn = 0.0f;
    float pendingColumnMaxTrigger = 0.0f;
    float pendingColumnMaxStrength = 0.0f;
    float pendingColumnMaxVelocity = 0.0f;
    bool pendingColumnHasVoiceStart = false;
    float pendingColumnVoiceStartAge = 0.0f;
    float pendingColumnVoiceStartStrength = 0.0f;
    float scopeHeldHitStrength = 0.0f;
    float scopeHeldVelocity = 0.0f;

    /** The values the indicator strip shows, in this order, as the tick saw them last. */
    static constexpr std::array<const char*, 6> indicatorParameterIds { ParameterIds::rrMode, ParameterIds::rrReset,
                                                                        ParameterIds::phaseInvert, ParameterIds::inputHPF,
                                                                        ParameterIds::inputLPF, ParameterIds::instanceLinkMode };
    std::array<float, indicatorParameterIds.size()> lastIndicatorValues {};
    juce::String lastIndicatorName;
    float lastScopeDetail = 0.0f;

    /** The scope as last drawn, without its edge fades: the base (background and trigger band)
        and the whole trace over it. A running scope shifts both by the columns pushed since and
        redraws only the columns that changed (EditorScope.cpp). */
    struct ScopeTraceCache
    {
        juce::Image base, trace;
        juce::Rectangle<int> area;
        float scale = 0.0f;
        float thresholdOffset = -1.0f;
        int overlayAlpha = -1;
        bool valid = false;
        int shift = 0;       // columns pushed since the images were drawn
        int dirtyFrom = 0;   // first column changed otherwise (placed markers, new columns); the count when none
        juce::int64 columnsPushed = 0;   // every column ever pushed: it numbers the columns for their drawing frames
    } scopeTraceCache;

    // Indicator strip filter drags (0 none, 1 HPF, 2 LPF) and velocity-curve drags
    int filterDragKind = 0;
    juce::Point<float> filterDragStart;
    float filterDragStartValue = 0.0f;
    bool velocityCurveDragActive = false;
    juce::Point<float> velocityCurveDragStart;
    float velocityCurveDragStartValue = 0.0f;

    // About overlay; its logo as last drawn, at that row's size and pixel density
    bool aboutVisible = false;
    float aboutAlpha = 0.0f;
    juce::Image aboutLogoCache;
    juce::Rectangle<int> aboutLogoCacheRow;
    float aboutLogoCacheDensity = 0.0f;

    // Sample browser and BIN
    bool sampleBrowserVisible = false;
    float sampleBrowserAlpha = 0.0f;
    juce::File browserCurrentFolder;
    juce::Array<juce::File> browserBackHistory;
    int browserFirstCrumb = 0;
    std::array<juce::File, numBrowserColumns> browserColumnFolders;
    std::array<juce::Array<kestorpad::BrowserEntry>, numBrowserColumns> browserColumnEntries;
    std::array<int, numBrowserColumns> browserColumnSelectedRows { -1, -1, -1, -1 };
    juce::File browserSelectedFile;
    int browserActiveColumn = 0;
    bool browserAutoPreview = true;
    int browserHoverColumn = -1;
    int browserHoverRow = -1;
    bool browserHoverOnStar = false;
    bool browserRefreshing = false;
    kestorpad::RowDoubleClickGuard browserRowDoubleClicks;   // shared by the four columns and the BIN
    bool fileDragOverBrowser = false;
    juce::StringArray binFiles;
    int binSelectedRow = -1;
    kestorpad::PlacesMenuFolders placesMenuFolders;   // taken when the PLACES menu opened
    kestorpad::PlacesMenuFolders listedPlaces;        // the PLACES menu's folders as the last listing found them
    std::set<juce::String> listedExistingPlaces;      // which of them existed then
    juce::StringArray listedPathBarChain;             // the path-bar menu's folders then
    juce::StringArray listedRoots;                    // and the file system's roots that answered
    bool browserCanGoUp = false;                      // the current folder has an existing parent

    // File jobs
    bool lastBinAdditionAdded = false;
    bool fileJobPending = false;
    bool applyingFileJobs = false;
    double fileJobStartedMs = 0.0;
    juce::String fileJobWorkingText, fileJobToastText;
    juce::StringArray pathBarMenuChain;               // taken when the path-bar menu opened
    juce::StringArray pathBarMenuRoots;               // likewise

    // LINK popup and instance name
    std::vector<LinkableInstance> linkableInstances;
    std::vector<juce::uint64> selectedLinkIds;
    juce::String linkButtonText { "LINK" };
    bool instanceLinkListVisible = false;
    bool instanceNameEditing = false;

    // Tooltips
    juce::String tooltipHoverKey, tooltipHoverText, tooltipShownText;
    juce::Rectangle<int> tooltipHoverAnchor, tooltipShownAnchor, tooltipBubbleBounds;
    float tooltipHoverSeconds = 0.0f;
    juce::Point<int> tooltipLastMousePos { -100000, -100000 };
    bool tooltipLastSuppressed = false;

    TooltipBubble tooltipBubble;

private:
    //==============================================================================
    // Construction steps (PluginEditor.cpp)
    void setUpKnobs();
    void setUpHeaderAndMatrixButtons();
    void setUpLiveModeButton (const void* iconData, int iconSize);
    void setUpInstanceNameEditor();
    void setUpBrowserWidgets();
    void setUpLists();
    void attachParameters();
    void switchPhaseInversionOff();
    void wireButtonCallbacks();
    void detachLookAndFeels();

    // Layout steps (EditorLayout.cpp)
    void layoutIndicatorStrip();
    void layoutHeaderButtons (int width);
    void layoutMatrixSideButtons();
    void layoutKnobRow (int width);
    float getKnobSpacing() const noexcept;
    std::vector<juce::Component*> getMatrixSideButtons();

    // Painting helpers (EditorPaint.cpp)
    void paintArtwork (juce::Graphics&, float opacity = 1.0f);
    void paintArtworkAroundScope (juce::Graphics&);
    void renderArtwork (juce::Graphics&);
    void paintBrowserPanel (juce::Graphics&, float alpha);
    void paintBrowserDropOutline (juce::Graphics&, float alpha);
    void paintSettledBrowserPanel (juce::Graphics&);

    // Detection scope painting steps and the panels' parameter bindings (EditorScope.cpp, EditorIndicatorStrip.cpp)
    void clearPendingScopeColumn() noexcept;
    float getScopeThresholdOffset (float height) const noexcept;
    int getScopeOverlayAlpha() const noexcept;
    void updateScopeTraceCache (juce::Rectangle<int> area, float thresholdOffset, int overlayAlpha);
    juce::Range<int> findScopeColumnsToRedraw (juce::Range<int>& left) const;
    void redrawScopeColumns (juce::Rectangle<int> area, juce::Range<int> columns, bool base, bool trace);
    void redrawScopeFrame (juce::Rectangle<int> area, juce::Range<int> columns, int frameStart, bool base, bool trace);
    int getScopeStrokeMargin() const noexcept;
    int getScopeMarkerReach() const noexcept;
    void paintScopeBase (juce::Graphics&, juce::Rectangle<float> bounds, juce::Range<int> columns);
    void paintScopeTrace (juce::Graphics&, juce::Rectangle<float> bounds, juce::Range<int> columns, float thresholdOffset, int overlayAlpha);
    void paintScopeTriggerBand (juce::Graphics&, juce::Rectangle<float> bounds, juce::Range<int> columns);
    void paintScopeLevelingOverlay (juce::Graphics&, juce::Rectangle<float> bounds, juce::Range<int> columns, int alpha);
    void paintScopeMarkers (juce::Graphics&, juce::Rectangle<float> bounds, juce::Range<int> columns);
    void paintScopeEdgeFades (juce::Graphics&, juce::Rectangle<int> area);
    void bindPanelParameters();
    void paintIndicatorCellFrame (juce::Graphics&, juce::Rectangle<int> cell, const juce::String& caption, bool active);
    int getIndicatorCaptionHeight (juce::Rectangle<int> cell) const noexcept;
    void paintWaveIndicator (juce::Graphics&, juce::Rectangle<int> cell, bool phaseInverted);
    void filterIndicatorPressed (int kind, const juce::MouseEvent& event);
    juce::RangedAudioParameter* findPanelParameter (const char* parameterId) const;
    static void setParameterInGesture (juce::RangedAudioParameter& parameter, float normalisedValue);
    // Matrix editing steps (EditorMatrixEditing.cpp, EditorMatrixActions.cpp, EditorFileDrops.cpp)
    bool pressOverlays (juce::Point<int> point);
    void pressMatrixCell (const juce::MouseEvent& event, juce::Point<int> point, int layer, int roundRobin);
    void clearFromAltClick (int slot, int layer, int roundRobin, bool manualMode, bool occupied);
    void toggleCellEnabled (int slot, int layer, int roundRobin);
    void releaseVelocityRange();
    void releaseCellDrag (const juce::MouseEvent& event, juce::Point<int> point);
    void resetCellDrag() noexcept;
    void priorityClicked (int priority);
    void clearWaveformPreview() noexcept;
    void dropFilesOnMatrix (const juce::StringArray& files);

    /** What the worker made of files dropped on the matrix. */
    struct MatrixDrop
    {
        juce::StringArray candidates;      // the existing regular sample files, in drop order
        ImportReport scan;
        juce::StringArray newFiles;        // accepted and not yet in the slot
        int alreadyPresent = 0;
        kestorpad::PreparedSamples prepared;
    };
    void applyMatrixDrop (MatrixDrop&& drop);

    // Tick steps (EditorTimer.cpp)
    bool followProcessWideUiScale();
    void stepMeters();
    juce::Point<int> readPointerForTick();
    void followFavouritesRevision();
    void updateAltOverMatrix (juce::Point<int> mouse);
    bool isVelocityRangeHovered (juce::Point<int> mouse);
    void drainDisplayRing();
    void followVelocityCurve();
    void decayCellFlashes();
    void repaintChangedFlashes();
    void followWaveformOverview();
    bool stepBrowserFade();
    void applyBrowserVisibility();
    void followInstanceLinkListVisibility();

    kestorpad::EditorEnvironment* environment = &kestorpad::EditorEnvironment::getSystem();
    std::atomic<float>* velocityCurveValue = nullptr;              // the raw "velocityCurve" value the tick follows
    juce::Point<int> tickMousePosition { -100000, -100000 };       // the mouse as this tick saw it
    juce::ModifierKeys tickModifiers;                              // the modifiers as this tick saw them

    // The raw values the scope and the indicator strip draw (bound at construction)
    std::atomic<float>* detailValue = nullptr;
    std::array<std::atomic<float>*, indicatorParameterIds.size()> indicatorValues {};

    // Scope drawing: one path and one column buffer reused by every paint, and the edge fades
    // rendered once per scope size and scale
    juce::Path scopePath;
    std::vector<float> scopeColumnOffsets;
    struct ScopeFadeCache
    {
        juce::Rectangle<int> area;
        float scale = 0.0f;
        std::array<juce::Image, 2> images;
        std::array<juce::Point<int>, 2> origins;
    } scopeFadeCache;

    // The black fill, background and logo at the size and pixel density they were last painted at
    juce::Image artworkCache;
    float artworkCacheDensity = 0.0f;

    // The artwork with the open browser's panel over it, once the browser has faded in
    juce::Image browserPanelCache;
    float browserPanelCacheDensity = 0.0f;
    juce::Rectangle<int> browserPanelCacheBinArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NewProjectAudioProcessorEditor)
};
