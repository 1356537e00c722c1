/*
 * Drives the real plug-in editor from tests, with no window and no waiting. The fixture builds a
 * processor rig, creates the editor on it and stands in for the outside world: it owns the clock
 * the editor reads, builds the mouse events and calls the timer callback itself. Of its helpers
 * only click and ticks move that clock, and messages the editor posts can be run with
 * runPendingMessages. The access struct opens the editor's private state to the tests, and the
 * free functions read the buttons of the dialogs it returns.
 */
#pragma once
#include "../SamplerRig.h"
#include "ChoiceDialogComponent.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TextInputDialogComponent.h"
#include <algorithm>
#include <vector>

namespace juce
{
// JUCE's own message pump step; tests run posted messages with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Reaches into the editor for what a test checks or drives; the editor
// befriends this one struct.
struct ZolvadeckEditorTestAccess
{
    using Editor = TovaruautosamplerAudioProcessorEditor;

    static juce::TextButton& listenButton (Editor& e) { return e.listenButton; }
    static juce::TextButton& clearButton (Editor& e) { return e.clearButton; }
    static juce::TextButton& exportButton (Editor& e) { return e.exportButton; }
    static juce::TextButton& helpButton (Editor& e) { return e.helpButton; }
    // The rename field while one exists.
    static juce::TextEditor* nameField (Editor& e) { return e.slotNameEditor.get(); }
    static int selectedSlot (const Editor& e) { return e.selectedSlot; }
    static int renamingSlot (const Editor& e) { return e.renamingSlot; }
    static int uiScaleIndex (const Editor& e) { return e.uiScaleIndex; }
    static bool hintsEnabled (const Editor& e) { return e.hintsEnabled; }
    static float warningFlash (const Editor& e) { return e.learnPanel.warningFlash; }
    // Cells are stored row by row, twelve to a row: column 1 of row 2 is index 25.
    static float cellFlash (const Editor& e, int column, int row) { return e.cellFlash[(size_t) (row * 12 + column)]; }
    static const zolvadeck::MeterBallistics& meter (const Editor& e, int slot) { return e.meters[(size_t) slot]; }
    static float selectAmount (const Editor& e, int slot) { return e.slotSelectAmount[(size_t) slot]; }

    // Dialog panels.
    using ChoiceDialog = Editor::ChoiceDialogComponent;
    using TextDialog = Editor::TextInputDialogComponent;
    // The dialog getters lend a pointer that the editor still owns. Null means that no such dialog
    // exists, and a pointer kept by a test dangles once the editor drops or replaces the dialog.
    static ChoiceDialog* presetConfirmDialog (Editor& e) { return e.presetConfirmDialog.get(); }
    static TextDialog* textInputDialog (Editor& e) { return e.textInputDialog.get(); }
    // Opens a question in the preset-confirmation slot, as a flow does.
    static void openChoiceDialog (Editor& e, std::unique_ptr<ChoiceDialog> dialog)
    {
        // The slot takes ownership first, because showDialog gets a reference to the dialog and
        // the local pointer ends with this function. A dialog already in the slot is destroyed
        // here.
        e.presetConfirmDialog = std::move (dialog);
        e.showDialog (*e.presetConfirmDialog);
    }
    static void showTextInputDialog (Editor& e, const juce::String& title, const juce::String& message,
                                     const juce::String& initialText, std::function<void (juce::String)> onOk)
    {
        e.showTextInputDialog (title, message, initialText, std::move (onOk));
    }
    static ChoiceDialog* clearDialog (Editor& e) { return e.clearDialog.get(); }
    static ChoiceDialog* exportChoiceDialog (Editor& e) { return e.exportChoiceDialog.get(); }
    static ChoiceDialog* exportReportDialog (Editor& e) { return e.exportReportDialog.get(); }
    static ChoiceDialog* newSessionDialog (Editor& e) { return e.newSessionDialog.get(); }
    static ChoiceDialog* presetWriteFailedDialog (Editor& e) { return e.presetWriteFailedDialog.get(); }
    static juce::Component* settingsPanel (Editor& e) { return e.settingsPanel.get(); }
    static ChoiceDialog* recoveryDialog (Editor& e) { return e.recoveryDialog.get(); }
    static ChoiceDialog* recoveryNoticeDialog (Editor& e) { return e.recoveryNoticeDialog.get(); }
    static void exportButtonClicked (Editor& e) { e.exportButtonClicked(); }
    static void openSettings (Editor& e) { e.openSettings(); }
    static void openSettingsPanel (Editor& e, juce::StandalonePluginHolder& holder) { e.openSettingsPanel (holder); }
    // Jumps to the end of the fade: alpha is 1 at once, so a test needs no ticks before it looks
    // at the panel.
    static void openAbout (Editor& e) { e.aboutOpen = true; e.aboutAlpha = 1.0f; e.aboutOverlay.setVisible (true); }
    // Any one of the three counts, so a panel that has been closed but is still fading out is
    // reported as shown.
    static bool aboutShown (const Editor& e) { return e.aboutOpen || e.aboutAlpha > 0.0f || e.aboutOverlay.isVisible(); }

    // User presets and the audio setup
    static const std::vector<Editor::UserPreset>& userPresets (const Editor& e) { return e.userPresets; }
    static const juce::String& currentPresetName (const Editor& e) { return e.currentPresetName; }
    static bool presetDirty (const Editor& e) { return e.presetDirty; }
    static juce::TextButton& presetButton (Editor& e) { return e.presetButton; }
    static juce::PopupMenu presetMenu (Editor& e) { return e.createPresetMenu(); }
    // Hands the editor an item's result id directly, so a test can choose from the menu without
    // putting it on screen.
    static void choosePresetMenuItem (Editor& e, int result) { e.presetMenuItemChosen (result); }
    static void savePresetAs (Editor& e, const juce::String& text) { e.savePresetAs (text); }
    static void renamePreset (Editor& e, const juce::String& text) { e.renamePreset (text); }
    static Editor::ChoiceDialogComponent* presetFallbackDialog (Editor& e) { return e.presetFallbackDialog.get(); }

    // Hints and the about panel
    static juce::String hintTextAt (const Editor& e, juce::Point<float> logical) { return e.getHintTextAt (logical); }
    static const juce::String& hintText (const Editor& e) { return e.hintText; }
    // Puts a stand-in in the dialog slots the hints look at (clear, export choice, settings).
    static void occupyDialogSlot (Editor& e, int which)
    {
        // 2 fills the settings slot with a bare component, 0 the clear slot, and any other value
        // the export-choice slot. The slot is only filled; showDialog is not called.
        if (which == 2)
            e.settingsPanel = std::make_unique<juce::Component>();
        else
            (which == 0 ? e.clearDialog : e.exportChoiceDialog) = std::make_unique<Editor::ChoiceDialogComponent> (
                "", "", "OK", "CANCEL", nullptr, nullptr, juce::String(), nullptr);
    }
    static bool aboutOpen (const Editor& e) { return e.aboutOpen; }
    static float aboutAlpha (const Editor& e) { return e.aboutAlpha; }
    static juce::Component& aboutOverlay (Editor& e) { return e.aboutOverlay; }
};

// A dialog's visible buttons, left to right.
inline std::vector<juce::TextButton*> visibleButtonsOf (juce::Component* dialog)
{
    // A null dialog gives an empty list, so callers can pass a getter's result without checking
    // it.
    std::vector<juce::TextButton*> buttons;
    if (dialog != nullptr)
        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
                buttons.push_back (button);

    // Children come in the order they are stacked, not the order they are seen, hence the sort by
    // x.
    std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    return buttons;
}

// The texts of a dialog's visible buttons, left to right.
inline std::vector<juce::String> buttonTextsOf (juce::Component* dialog)
{
    std::vector<juce::String> texts;
    for (auto* button : visibleButtonsOf (dialog))
        texts.push_back (button->getButtonText());
    return texts;
}

// The dialog's visible button with this text, or none.
inline juce::TextButton* buttonNamed (juce::Component* dialog, const juce::String& text)
{
    // The match is exact, case included. If two visible buttons share a text, the leftmost is
    // returned.
    for (auto* button : visibleButtonsOf (dialog))
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

// A processor driven as the device does, with its editor on top. Time reaches
// the editor through its clock seam; mouse presses are real mouse events at
// logical positions, converted to pixels at the editor's scale.
class EditorRig : public ::testing::Test
{
protected:
    using Access = ZolvadeckEditorTestAccess;
    using Editor = TovaruautosamplerAudioProcessorEditor;
    using Processor = TovaruautosamplerAudioProcessor;

    explicit EditorRig (int uiScalePreset = 0) : rig (44100.0, 4, 2)
    {
        // Set before the editor is created, so it is there to be read during construction; a
        // preset changed later is picked up by a tick.
        rig.processor.uiScalePreset = uiScalePreset;
        // The caller owns the editor that JUCE creates here; the processor only remembers it as
        // its active one.
        editorHolder.reset (rig.processor.createEditorIfNeeded());
        // The lambda reads nowMs at every call, so changing the field is enough to move the
        // editor's time.
        editor().setClockForTesting ([this] { return nowMs; });
    }

    // The editor goes while the rig still lives, because its destructor reports to the processor.
    ~EditorRig() override { editorHolder.reset(); }

    Editor& editor() { return *dynamic_cast<Editor*> (editorHolder.get()); }
    Processor& processor() { return rig.processor; }

    // A press (and release) at a logical point; `after` advances the clock first.
    void click (juce::Point<float> logical, double afterMs = 1000.0, juce::ModifierKeys mods = {})
    {
        // The gap since the last click decides what a click means: two clicks on a slot's name 200
        // ms apart open the rename field. The default of 1000 ms keeps clicks separate, and 0
        // leaves the clock alone.
        nowMs += afterMs;
        const auto e = eventAt (logical, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
        editor().mouseDown (e);
        editor().mouseUp (e);
    }

    void press (juce::Point<float> logical, juce::ModifierKeys mods = {})
    {
        // Leaves the clock alone and the button down; follow it with drag and release to play a
        // whole gesture.
        editor().mouseDown (eventAt (logical, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
    }

    void drag (juce::Point<float> logical)
    {
        editor().mouseDrag (eventAt (logical, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    void release (juce::Point<float> logical) { editor().mouseUp (eventAt (logical, {})); }

    juce::MouseEvent eventAt (juce::Point<float> logical, juce::ModifierKeys mods)
    {
        // Events carry pixels: at a factor of 1.5 the logical point (40, 170) becomes (60, 255).
        const auto pixels = logical * editor().getUiScaleFactor();
        const auto now = juce::Time::getCurrentTime();
        // The position doubles as the mouse-down position and the click count is 1, so JUCE's own
        // drag distance and double-click count say nothing here. The event times are the system's,
        // not nowMs.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pixels, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &editor(), &editor(),
                                 now, pixels, now, 1, false);
    }

    static void runPendingMessages()
    {
        // Passing true makes the pump return when the queue is empty instead of waiting. The cap
        // ends the loop even if messages keep posting new ones.
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock moves before the callback, so each tick sees one full timer interval gone
            // by.
            nowMs += Editor::timerIntervalMs;
            editor().timerCallback();
        }
    }

    // Learns every active slot on silence, arms and records one take per amplitude.
    void recordTakes (const std::vector<float>& amplitudes)
    {
        // The order matters: the slots learn their silence before arming, and the hits come while
        // armed. Amplitudes of 0.3, 0.6 and 0.9 leave three takes, with listening switched off
        // again.
        rig.learnSilence();
        rig.arm();
        rig.recordHits (amplitudes);
        processor().armed = false;
    }

    // The editor as drawn, children included, at its pixel size.
    juce::Image snapshot() { return editor().createComponentSnapshot (editor().getLocalBounds(), true, 1.0f); }

    // A pixel at a logical point.
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> logical)
    {
        // Scaled first, then rounded to the nearest pixel: at 1.5, (10.5, 20) gives (15.75, 30)
        // and reads pixel (16, 30). A point outside the image reads as transparent black.
        const auto p = (logical * editor().getUiScaleFactor()).roundToInt();
        return image.getPixelAt (p.x, p.y);
    }

    // Keep the rig declared ahead of the editor holder: members are destroyed in reverse, so the
    // processor outlasts its editor.
    SamplerRig rig;
    double nowMs = 100000.0;
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder;
};
