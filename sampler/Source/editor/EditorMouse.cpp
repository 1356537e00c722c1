/*
 * Turns mouse events into actions on slots, value boxes, the learn button and the sample grid. A
 * press is converted to logical units and offered to each target in turn until one takes it; later
 * drag events continue either a gain change or a cell preview, depending on gainDragSlot.
 * Releasing the button clears that drag state. The double-click record outlives the release,
 * because it must be compared with the next press.
 */
#include "PluginEditor.h"
#include "EditorScale.h"
#include "PluginProcessor.h"

using Editor = TovaruautosamplerAudioProcessorEditor;
using Processor = TovaruautosamplerAudioProcessor;

namespace
{
constexpr double doubleClickMs = 360.0;
}

void Editor::mouseDown (const juce::MouseEvent& e)
{
    const auto p = toLogical (e.position);

    // The logo reacts only once its drawing exists.
    if (logoDrawable != nullptr && zolvadeck::containsPoint (logoBounds, p))
    {
        openAboutOverlay();
        return;
    }

    const juce::Rectangle<float> learnArea ((float) learnButtonBounds.getX() - 3.0f, (float) learnButtonBounds.getY() - 2.0f,
                                            juce::jmax ((float) learnButtonBounds.getWidth() + 6.0f, 0.0f),
                                            juce::jmax ((float) learnButtonBounds.getHeight() + 4.0f, 0.0f));
    if (zolvadeck::containsPoint (learnArea, p))
    {
        requestNoiseLearn();
        return;
    }

    // A true result means the press belonged to the strip, even if it changed nothing, so it does
    // not go on to the value boxes or grid.
    if (handleSlotStripMouseDown (e, p))
        return;

    // Evaluation stops at the first box that takes the press, so one click cannot step two values.
    if (stepValueBoxAt (p, velocityBoxBounds, velocitySlider) || stepValueBoxAt (p, roundRobinBoxBounds, roundRobinSlider)
        || stepValueBoxAt (p, retriggerBoxBounds, retriggerSlider))
        return;

    previewCellAt (p, true);
}

void Editor::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = toLogical (e.position);
    // JUCE sends drags instead of moves while a button is held, so hover and hint are refreshed
    // here as well.
    updateValueBoxHover (p);
    updateHint (p);

    if (gainDragSlot < 0)
    {
        if (e.mods.isLeftButtonDown())
            previewCellAt (p, false);
        return;
    }

    if (gainDragSlot <= 4 && audioProcessor.hasAnyTakes())
    {
        const auto w = (float) outputGainBounds[(size_t) gainDragSlot].getWidth();
        if (w <= 0.0f)
            return;
        // The full bar width spans 68 dB: on a 40-unit bar, moving 10 units right adds 17 dB,
        // taking -34 to -17. Measuring from the starting point keeps the gain from jumping to the
        // pointer when the drag begins.
        const auto gain = gainDragStartDb + (p.x - gainDragStartX) / w * 68.0f;
        audioProcessor.slots[(size_t) gainDragSlot].outputGainDb = juce::jlimit (-68.0f, 0.0f, gain);
        repaintSlotCard (gainDragSlot, 4.0f);
    }
}

void Editor::mouseUp (const juce::MouseEvent&)
{
    gainDragSlot = -1;
    gainDragStartDb = 0.0f;
    gainDragStartX = 0.0f;
    lastPreviewColumn = -1;
    lastPreviewRow = -1;
}

void Editor::mouseMove (const juce::MouseEvent& e)
{
    const auto p = toLogical (e.position);
    updateValueBoxHover (p);
    updateHint (p);
}

void Editor::mouseExit (const juce::MouseEvent&)
{
    clearValueBoxHover();
    hintText.clear();
    repaint();
}

void Editor::requestNoiseLearn()
{
    // In the standalone program the device check runs before the request is posted.
    if (isStandalone())
        checkAudioDeviceChange (true);
    audioProcessor.learnRequestSlot.store (juce::jlimit (0, 4, selectedSlot));
    repaintLogical (learnPanelBounds.toFloat());
}

void Editor::repaintSlotCard (int slot, float grownBy)
{
    // The slot is limited to 0..4 before it indexes the card array.
    repaintLogical (zolvadeck::expandedBy (slotCardBounds[(size_t) juce::jlimit (0, 4, slot)], grownBy));
}

int Editor::getLeadMarkerSlotAt (juce::Point<float> p) const
{
    for (int slot = 0; slot < Processor::numSlots; ++slot)
        if (zolvadeck::containsPoint (zolvadeck::expandedBy (leadMarkerBounds[(size_t) slot], 3.0f), p))
            return slot;
    return -1;
}

// Reports the slot through the reference and sets it to -1 on a miss, whatever it held before.
bool Editor::getOutputGainSlotAt (juce::Point<float> p, int& slot) const
{
    for (int i = 0; i < Processor::numSlots; ++i)
        if (zolvadeck::containsPoint (zolvadeck::expandedBy (outputGainBounds[(size_t) i], 2.0f), p))
        {
            slot = i;
            return true;
        }
    slot = -1;
    return false;
}

// Tests the small controls first and the card last, because they lie inside the card. A slot
// without an input still takes the press, but nothing is selected or changed.
bool Editor::handleSlotStripMouseDown (const juce::MouseEvent& e, juce::Point<float> p)
{
    const auto hasRoute = [this] (int slot) { return audioProcessor.getSlotInfo (slot).hasInput; };

    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        if (! zolvadeck::containsPoint (zolvadeck::expandedBy (soloButtonBounds[(size_t) slot], 2.0f), p))
            continue;
        if (! hasRoute (slot))
            return true;
        selectSlot (slot);
        auto& solo = audioProcessor.slots[(size_t) slot].solo;
        // Read before the loop clears the solos; otherwise clicking a soloed slot would always
        // switch it on again instead of off. With Cmd/Ctrl held the other slots keep their solo
        // state.
        const auto wasSolo = solo.get();
        if (! e.mods.isCommandDown())
            for (auto& settings : audioProcessor.slots)
                settings.solo = false;
        solo = ! wasSolo;
        lastPreviewColumn = lastPreviewRow = -1;
        repaintSlotCard (slot, 4.0f);
        return true;
    }

    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        if (! zolvadeck::containsPoint (zolvadeck::expandedBy (muteButtonBounds[(size_t) slot], 2.0f), p))
            continue;
        if (! hasRoute (slot))
            return true;
        selectSlot (slot);
        auto& muted = audioProcessor.slots[(size_t) slot].muted;
        muted = ! muted.get();
        lastPreviewColumn = lastPreviewRow = -1;
        repaintSlotCard (slot, 4.0f);
        return true;
    }

    if (int slot = -1; getOutputGainSlotAt (p, slot))
    {
        const auto info = audioProcessor.getSlotInfo (slot);
        if (! info.hasInput)
            return true;
        const auto now = nowMs();
        // Compared before the new time is stored, since both use the same members.
        const auto isDouble = slot == lastSlotClickSlot && now - lastSlotClickMs <= doubleClickMs;
        selectSlot (slot);
        // Without takes the press selects the slot but starts no drag.
        if (! audioProcessor.hasAnyTakes())
            return true;

        if (isDouble)
        {
            // A double click resets the gain to 0 dB. Clearing the record afterwards keeps a quick
            // third click from counting as another double click.
            audioProcessor.slots[(size_t) slot].outputGainDb = 0.0f;
            lastSlotClickSlot = -1;
            lastSlotClickMs = 0.0;
            repaint();
        }
        else
        {
            gainDragSlot = slot;
            gainDragStartDb = info.outputGainDb;
            gainDragStartX = p.x;
            lastSlotClickMs = now;
            lastSlotClickSlot = slot;
        }
        return true;
    }

    if (const auto slot = getLeadMarkerSlotAt (p); slot >= 0)
    {
        if (! hasRoute (slot))
            return true;
        const auto status = audioProcessor.getStatus();
        // The lead slot can be changed here only while there are no takes and no filled cells.
        if (status.takeCount == 0 && status.filledCells == 0)
            audioProcessor.setLeadSlot (slot);
        repaint();
        return true;
    }

    int slot = -1;
    // The selected card goes first and is tested by its path, so where that shape reaches over
    // another card it wins. The others are tested as rectangles 2 units narrower.
    if (selectedSlot >= 0 && selectedSlot <= 4 && makeSlotCardPath (selectedSlot, 1.0f).contains (p, 1.0f))
        slot = selectedSlot;
    else
        for (int i = 0; i < Processor::numSlots && slot < 0; ++i)
            if (zolvadeck::containsPoint (slotCardBounds[(size_t) i].withWidth (juce::jmax (slotCardBounds[(size_t) i].getWidth() - 2, 0)), p))
                slot = i;
    if (slot < 0)
        return false;
    if (! hasRoute (slot))
        return true;

    const auto now = nowMs();
    if (slot == lastSlotClickSlot && now - lastSlotClickMs <= doubleClickMs)
    {
        selectSlot (slot);
        if (zolvadeck::containsPoint (zolvadeck::expandedBy (slotNameBounds[(size_t) slot], 3.0f), p))
        {
            beginSlotRename (slot);
        }
        else
        {
            auto& settings = audioProcessor.slots[(size_t) slot];
            settings.enabled = ! settings.enabled.get();
            // Switching a slot on or off discards its learned noise floor. The lead slot is
            // resolved after the flag has changed, from the requested one, and the capture state
            // is reset last.
            audioProcessor.noiseFloorDb[slot] = -80.0f;
            audioProcessor.noiseFloorLearned[slot] = false;
            audioProcessor.leadSlot = audioProcessor.resolveLeadSlot (audioProcessor.requestedLeadSlot.load());
            audioProcessor.resetCaptureState();
        }
        lastSlotClickSlot = -1;
        lastSlotClickMs = 0.0;
    }
    else
    {
        selectSlot (slot);
        lastSlotClickSlot = slot;
        lastSlotClickMs = now;
    }
    repaint();
    return true;
}

void Editor::selectSlot (int slot)
{
    slot = juce::jlimit (0, 4, slot);
    if (! audioProcessor.getSlotInfo (slot).hasInput)
        return;

    // Selecting the current slot again leaves the switch animation alone; only a real change
    // records the previous slot and restarts progress from 0.
    if (slot == selectedSlot)
    {
        audioProcessor.selectedSlot = slot;
    }
    else
    {
        previousSlot = selectedSlot;
        selectedSlot = slot;
        audioProcessor.selectedSlot = slot;
        slotSwitchProgress = 0.0f;
        slotSwitchStartMs = nowMs();
    }

    if (renamingSlot >= 0)
        beginSlotRename (renamingSlot);
}
