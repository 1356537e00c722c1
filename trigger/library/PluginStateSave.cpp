/*
 * Turns the processor's current settings into the binary XML block the host stores. The tree nests
 * as matrixState, slot, state (one per grid) and cell, with the plain settings as properties on
 * the root. The helpers build the inner elements from references into the live grids, so
 * getStateInformation calls them while it holds matrixMutex. Settings outside the grids are read
 * through atomics and getters before, during and after that lock, so they do not form one snapshot
 * with the cells.
 */
#include "PluginProcessor.h"
#include "FileNameTags.h"
#include "link/InstanceIdentity.h"
#include "RegularFile.h"
#include "SlotGrids.h"
#include "StateKeys.h"

// The state chunk the host keeps in its project: the parameter tree, extended
// with the sample-library settings, the link identity, the UI scale and a fresh
// "matrixState" holding paths and figures of every occupied cell, never audio.
// Saving changes nothing in the processor: all additions go to a copy.

namespace Keys = kestorpad::StateKeys;
using Processor = NewProjectAudioProcessor;

namespace
{
/** "0" only for a loaded cell whose file is still a regular file right now. */
bool isMissingNow (const Processor::MatrixCell& cell)
{
    // A file can vanish after it was loaded, so the stored flag alone is not enough. The disk is
    // asked last: a cell already known to be missing or without audio costs no file check.
    return cell.missing || cell.sample == nullptr || cell.path.isEmpty() || ! kestorpad::RegularFile::isRegularFile (cell.path);
}

juce::ValueTree makeCellElement (const Processor::MatrixCell& cell, int index)
{
    juce::ValueTree element (Keys::cell);
    // The flat index runs along the columns first. With four columns, index 6 would give col 6 % 4
    // = 2 and row 6 / 4 = 1.
    element.setProperty (Keys::col, index % kestorpad::matrixLayerCount, nullptr);
    element.setProperty (Keys::row, index / kestorpad::matrixLayerCount, nullptr);
    element.setProperty (Keys::enabled, cell.enabled, nullptr);
    // Values outside 1 to 3 are written as 0, so a stray 7 does not reach the project.
    element.setProperty (Keys::source, cell.source >= 1 && cell.source <= 3 ? cell.source : 0, nullptr);
    element.setProperty (Keys::path, cell.path, nullptr);
    element.setProperty (Keys::fileName, kestorpad::FileNameTags::fileName (cell.path), nullptr);
    element.setProperty (Keys::missing, isMissingNow (cell), nullptr);
    element.setProperty (Keys::peak, (double) cell.peak, nullptr);
    element.setProperty (Keys::rms, (double) cell.rms, nullptr);
    element.setProperty (Keys::sampleRate, cell.sampleRate, nullptr);
    element.setProperty (Keys::channels, cell.numChannels, nullptr);
    element.setProperty (Keys::lengthSamples, cell.numSamples, nullptr);
    element.setProperty (Keys::lengthSeconds, cell.lengthSeconds, nullptr);
    element.setProperty (Keys::startOffset, cell.startOffset, nullptr);
    element.setProperty (Keys::invertPolarity, cell.invertPolarity, nullptr);
    return element;
}

// An empty list gives an empty text, and a single id stands without a comma.
juce::String joinLinkedIds (const std::vector<juce::uint64>& ids)
{
    juce::StringArray texts;
    for (const auto id : ids)
        texts.add (instanceIdToHex (id));
    return texts.joinIntoString (",");
}

/** Appends a "state" element with the grid's occupied cells to a "slot" element. */
void appendCellStates (juce::ValueTree& slotElement, const juce::String& name, const Processor::MatrixGrid& grid)
{
    juce::ValueTree state (Keys::state);
    state.setProperty (Keys::name, name, nullptr);

    // Free cells are skipped, so an element's place among its siblings says nothing about its
    // position; col and row carry that.
    for (int index = 0; index < kestorpad::matrixCellCount; ++index)
        if (grid[(size_t) index].occupied)
            state.appendChild (makeCellElement (grid[(size_t) index], index), nullptr);

    // Appended even when no cell is occupied, so a saved slot has an element for both grids.
    slotElement.appendChild (state, nullptr);
}
} // namespace

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    // getChildWithName returns the first match, so the search repeats until none is left.
    // Otherwise an older matrixState could remain beside the new one.
    for (auto old = state.getChildWithName (Keys::matrixState); old.isValid(); old = state.getChildWithName (Keys::matrixState))
        state.removeChild (old, nullptr);

    // Joined by line breaks, so commas and spaces inside a path do not split it.
    state.setProperty (Keys::selectedSampleFiles, getSelectedSampleFiles().joinIntoString ("\n"), nullptr);
    state.setProperty (Keys::lastDirectory, getLastDirectory(), nullptr);
    state.setProperty (Keys::sampleAutoTrim, sampleAutoTrim.load(), nullptr);
    state.setProperty (Keys::sampleAutoPhase, sampleAutoPhase.load(), nullptr);
    state.setProperty (Keys::matrixStateVersion, Keys::currentMatrixStateVersion, nullptr);

    juce::ValueTree matrix (Keys::matrixState);
    matrix.setProperty (Keys::activeSlot, kestorpad::SlotGrids::clampSlot (activeSlot.load()), nullptr);

    {
        const std::lock_guard<std::mutex> lock (matrixMutex);

        for (int s = 0; s < numSlots; ++s)
        {
            const auto& slot = slots[(size_t) s];
            juce::ValueTree element (Keys::slot);
            element.setProperty (Keys::index, s, nullptr);
            // Mode and priority are two-valued in the chunk: 1 stays 1 and anything else, such as
            // 2, becomes 0.
            element.setProperty (Keys::mode, slot.mode == 1 ? 1 : 0, nullptr);
            element.setProperty (Keys::priority, slot.priority == 1 ? 1 : 0, nullptr);
            // Each end is clamped by itself, so 1.3 is saved as 1.0.
            element.setProperty (Keys::velocityRangeStart, (double) juce::jlimit (0.0f, 1.0f, velocityRangeStart[(size_t) s].load()), nullptr);
            element.setProperty (Keys::velocityRangeEnd, (double) juce::jlimit (0.0f, 1.0f, velocityRangeEnd[(size_t) s].load()), nullptr);
            element.setProperty (Keys::muted, slotMuted[(size_t) s].load(), nullptr);
            appendCellStates (element, Keys::autoGrid, slot.autoCells);
            appendCellStates (element, Keys::manualGrid, slot.manualCells);
            matrix.appendChild (element, nullptr);
        }

        state.appendChild (matrix, nullptr);
    }

    state.setProperty (Keys::instanceLinkId, instanceIdToHex (instanceId.load()), nullptr);
    state.setProperty (Keys::instanceLinkName, getInstanceLinkName(), nullptr);
    state.setProperty (Keys::uiScalePreset, getUiScalePreset(), nullptr);
    state.setProperty (Keys::selectedInstanceLinkIds, joinLinkedIds (getLinkedInstanceIds()), nullptr);

    // Without an XML element destData is left as it came.
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}
