#pragma once
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include <vector>

// The editor over a slot filled from real WAV files, with pointer input aimed
// at cells and a listener that sees what a host would of each edit.
namespace EditorTest
{
/** Counts what makes a host mark its project modified: state notices and parameter gestures. */
struct HostMarks : juce::AudioProcessorListener
{
    int stateChanges = 0;
    int gestures = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        stateChanges += details.nonParameterStateChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
};

struct MatrixFixture : EditorFixture
{
    MatrixFixture() { processor.prepareToPlay (48000.0, 256); }
    ~MatrixFixture() override { processor.removeListener (&marks); }

    /** Loads hits of rising height into the active slot: one per layer from the softest. */
    juce::StringArray loadHits (const juce::String& folder, int count)
    {
        juce::StringArray names;
        for (int i = 0; i < count; ++i)
            names.add ("hit" + juce::String (i).paddedLeft ('0', 2) + ".wav");
        const auto files = writeHits (folder, names);
        EXPECT_TRUE (processor.addSampleFiles (files));
        return files;
    }

    /** Empties both grids of the active slot, then loads files and sets the mode: in manual
        mapping the cells keep the automatic layout. */
    void reloadSlot (const juce::StringArray& files, int mode)
    {
        const auto slot = processor.activeSlot.load();
        for (const auto m : { 1, 0 })
        {
            processor.setSlotMode (slot, m);
            processor.clearSlot (slot);
        }
        EXPECT_TRUE (processor.addSampleFiles (files));
        processor.setSlotMode (slot, mode);
    }

    /** Opens the editor and starts counting the host's marks from there on. */
    NewProjectAudioProcessorEditor& open (int preset = 0)
    {
        auto& e = openEditor (preset);
        processor.addListener (&marks);
        return e;
    }

    juce::Rectangle<float> cellBounds (int layer, int roundRobin) const
    {
        const auto grid = editor->getMatrixGrid();
        return { grid.x + grid.gap + (float) layer * (grid.cellWidth + grid.gap),
                 grid.y + grid.gap + (float) roundRobin * (grid.cellHeight + grid.gap), grid.cellWidth, grid.cellHeight };
    }

    juce::Point<float> cellCentre (int layer, int roundRobin) const
    {
        return cellBounds (layer, roundRobin).getCentre().toInt().toFloat();
    }

    juce::ModifierKeys held (int flags = 0) const { return juce::ModifierKeys (flags); }

    void press (juce::Point<float> at, int modifierFlags = 0, int clicks = 1)
    {
        pressedAt = at;
        editor->mouseDown (mouseEventWith (*editor, at, held (modifierFlags | juce::ModifierKeys::leftButtonModifier), clicks));
    }

    void dragTo (juce::Point<float> at, int modifierFlags = 0)
    {
        editor->mouseDrag (mouseEventWith (*editor, at, held (modifierFlags | juce::ModifierKeys::leftButtonModifier), 1, pressedAt));
    }

    void release (juce::Point<float> at, int modifierFlags = 0)
    {
        editor->mouseUp (mouseEventWith (*editor, at, held (modifierFlags), 1, pressedAt));
    }

    void click (juce::Point<float> at, int modifierFlags = 0, int clicks = 1)
    {
        press (at, modifierFlags, clicks);
        release (at, modifierFlags);
    }

    kestorpad::MatrixCellInfo cell (int layer, int roundRobin, int slot = 0) { return processor.getCell (slot, layer, roundRobin); }

    int occupiedCount (int slot = 0)
    {
        int n = 0;
        for (int i = 0; i < 60; ++i)
            n += cell (i % 12, i / 12, slot).occupied ? 1 : 0;
        return n;
    }

    size_t undoEntries (int slot = 0)
    {
        const std::lock_guard<std::mutex> lock (processor.matrixMutex);
        return processor.slots[(size_t) slot].undoHistory.size();
    }

    HostMarks marks;
    juce::Point<float> pressedAt;
};
} // namespace EditorTest
