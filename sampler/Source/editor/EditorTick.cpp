/*
 * Advances the editor's time-dependent state once per timer tick and brings the controls in line
 * with the processor. timerCallback first follows a scale change, then refreshes controls and
 * panels, then moves the fades, meters and slot switch, and requests repaints after that so they
 * see this tick's values. The fields written here, such as the next cell, cellFlash and
 * slotSwitchProgress, are what the take grid is painted from.
 */
#include "PluginEditor.h"
#include "EditorScale.h"
#include "PluginProcessor.h"
#include "QueuedWindowEvents.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
using Processor = TovaruautosamplerAudioProcessor;

void Editor::timerCallback()
{
    // A scale change re-lays the editor out; the rest waits for the next tick.
    if (followProcessorUiScale())
        return;

    const auto now = nowMs();
    releaseClosedSlotNameEditor();
    tickHints();
    refreshControls();
    tickAboutOverlay();
    tickLearnPanel();
    tickDeviceWatch();
    tickPresetDirtyCheck();
    tickRouteGuard();
    tickRecovery();
    tickExportProgress();

    for (auto& flash : cellFlash)
        flash = zolvadeck::fadeCellFlash (flash);

    tickSlots();
    tickSlotSwitch (now);
    repaintChangedAreas (now);
    zolvadeck::handleQueuedWindowEvents();
}

bool Editor::followProcessorUiScale()
{
    // The clamped index is compared, so an out-of-range preset does not cause a new layout on each
    // tick.
    const auto index = zolvadeck::clampScaleIndex (audioProcessor.uiScalePreset.load());
    if (index == uiScaleIndex)
        return false;
    setUiScale (index, false);
    return true;
}

void Editor::tickHints()
{
    if (! hintsEnabled)
        return;

    // The tick's only read of the pointer.
    auto screen = mouseScreenPosition();
    const auto globalScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (globalScale != 1.0f)
        screen /= globalScale;
    const auto local = getLocalPoint (nullptr, screen.roundToInt());
    // Hints work in unscaled layout units: a pointer 300 pixels into the editor at a UI scale of
    // 1.5 is at 200.
    updateHint (local.toFloat() / getUiScaleFactor());
}

void Editor::tickAboutOverlay()
{
    const auto target = aboutOpen ? 1.0f : 0.0f;
    // Each tick covers a fixed share of the remaining distance, 22% when opening and 34% when
    // closing. Closing from 1 gives 0.66, then 0.44, and would only creep towards 0, so the test
    // below ends it under 0.01, on the twelfth tick.
    aboutAlpha += (target - aboutAlpha) * (aboutOpen ? 0.22f : 0.34f);

    bool visible = aboutOpen || aboutAlpha > 0.0f;
    if (! aboutOpen && aboutAlpha < 0.01f)
    {
        aboutAlpha = 0.0f;
        visible = false;
    }

    // Brought to the front when it appears, not on every tick: a dialog opened over the open
    // panel (a quit request, a device error) stays above it.
    if (aboutOverlay.isVisible() != visible)
    {
        aboutOverlay.setVisible (visible);
        if (visible)
            aboutOverlay.toFront (false);
    }
    // Any change of the alpha changes the panel's pixels; hiding repaints by itself.
    if (visible && aboutAlpha != shownAboutAlpha)
        aboutOverlay.repaint (zolvadeck::scaledRect (contentBounds, getUiScaleFactor()));
    shownAboutAlpha = aboutAlpha;
}

void Editor::tickLearnPanel()
{
    const auto status = audioProcessor.getNoiseLearnStatus (selectedSlot);
    learnPanel.step (selectedSlot, status.learning, status.learned, status.floorDb);
}

void Editor::tickDeviceWatch()
{
    if (! isStandalone())
        return;
    // The device checks run on every thirtieth tick.
    if (++deviceCheckCounter >= 30)
    {
        deviceCheckCounter = 0;
        watchAudioDeviceLoss();
        checkAudioDeviceChange (true);
    }
}

// Moves the selection off a slot without input to the lowest-numbered slot that has one. If none
// has, the selection stays.
void Editor::tickRouteGuard()
{
    if (audioProcessor.getSlotInfo (selectedSlot).hasInput)
        return;

    for (int slot = 0; slot < Processor::numSlots; ++slot)
        if (audioProcessor.getSlotInfo (slot).hasInput)
        {
            selectSlot (slot);
            return;
        }
}

void Editor::tickSlots()
{
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        auto& amount = slotSelectAmount[(size_t) slot];
        amount = zolvadeck::easeSelection (amount, slot == selectedSlot ? 1.0f : 0.0f);
        // The exchange reads and clears the peak in one step, so a peak stored between a separate
        // read and reset cannot get lost.
        meters[(size_t) slot].step (audioProcessor.slotInputPeaks[slot].exchange (0.0f));
    }
}

void Editor::tickSlotSwitch (double now)
{
    if (slotSwitchProgress >= 1.0f)
        return;

    slotSwitchProgress = (float) juce::jlimit (0.0, 1.0, (now - slotSwitchStartMs) / 430.0);
    // Making both slots equal ends the blend in the grid. Until then previousSlot must keep the
    // slot being left.
    if (slotSwitchProgress >= 1.0f)
        previousSlot = selectedSlot;
}

// Also called by previewCellAt, outside the tick. It copies the status into members, so painting
// uses the values of the last refresh.
void Editor::refreshControls()
{
    const auto status = audioProcessor.getStatus();
    statusCapturing = status.capturing;
    statusReadyForHit = status.readyForHit;
    nextCellColumn = status.nextColumn;
    nextCellRow = status.nextRow;

    syncSlotNameEditor();

    bool anyActive = false;
    for (int slot = 0; slot < Processor::numSlots && ! anyActive; ++slot)
        anyActive = audioProcessor.getSlotInfo (slot).active;

    // No notification is sent, because this mirrors the processor's state and must not act like a
    // click.
    listenButton.setToggleState (status.armed, juce::dontSendNotification);
    const juce::String listenText (status.armed ? "STOP" : "LISTEN");
    if (listenButton.getButtonText() != listenText)
        listenButton.setButtonText (listenText);

    // The toggle, text and enablement repaint the button when they change; the
    // dimming property does not.
    if (listenButton.getProperties().set ("forceDimmed", anyActive && ! status.allLearned && ! status.armed))
        listenButton.repaint();
    listenButton.setEnabled (anyActive);

    // Takes that fill no cell can still be cleared, but an export needs at least one filled cell.
    clearButton.setEnabled (status.filledCells >= 1 || status.takeCount >= 1);
    exportButton.setEnabled (status.filledCells > 0);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &velocitySlider, &roundRobinSlider, &retriggerSlider, &velocityLabel, &roundRobinLabel, &retriggerLabel })
        c->setEnabled (true);
}
