// The audio thread plays hits and cell previews while the message thread runs
// every slot operation the editor uses and a host thread republishes the layer
// sets and reads the waveform overview, as a state restore would. Built in a
// ThreadSanitizer tree, this shows the slot edits and the layer-set hand-over
// are race-free; in any tree it shows they neither crash nor deadlock.
#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "SampleLibraryTestSupport.h"
#include <atomic>
#include <thread>

using namespace kestorpad;
using namespace kestorpad::librarytest;

namespace
{
constexpr double slotEditRate = 48000.0;
constexpr int slotEditBlock = 256;
constexpr int editorSteps = 600;

MatrixGrid stressGrid (int slot)
{
    MatrixGrid grid;
    for (int i = 0; i < 24; ++i)
        at (grid, i % 12, i / 12) = makeSampleCell ("/kit/slot" + juce::String (slot) + "_" + juce::String (i) + ".wav",
                                                  -40.0f + (float) i, 0.1f, 0.5f, 2048);
    return grid;
}

// One editor-like operation per step, cycling through all of them.
void editorStep (NewProjectAudioProcessor& p, int step)
{
    const auto slot = step % 2;
    switch (step % 14)
    {
        case 0:  p.clearCell (slot, step % 12, (step / 12) % 2); break;
        case 1:  p.undoSlot (slot); break;
        case 2:  p.setSlotMode (slot, (step / 14) % 2); break;
        case 3:  p.moveCell (slot, step % 12, 0, (step + 5) % 12, 1, (step / 14) % 2 == 0); break;
        case 4:  p.setSlotPriority (slot, (step / 14) % 2); break;
        case 5:  p.requestCellPreview (slot, step % 12, step % 5); break;
        case 6:  p.getCell (slot, step % 12, step % 5); break;
        case 7:  p.getMatrixDimensions(); p.countMissingCells (slot); break;
        case 8:  p.setSlotVelocityRange (slot, 0.1f * (float) (step % 5), 1.0f); break;
        case 9:  p.activeSlot.store (slot); p.publishActiveSlot(); break;
        case 10: if (step % 70 == 10) p.clearSlot (slot); break;
        case 11: p.undoSlot (slot); break;
        case 12: p.slotMuted[(size_t) slot].store (step % 3 == 0); break;
        default:
        {
            // The editor's own edit: under the mutex, with an undo entry, then the full sequence.
            {
                const std::lock_guard<std::mutex> lock (p.matrixMutex);
                auto& state = p.slots[(size_t) slot];
                state.pushUndoSnapshot();
                auto& cell = state.manualCells[(size_t) (step % 60)];
                if (cell.occupied)
                    cell.enabled = ! cell.enabled;
            }
            p.finishSlotChange();
            break;
        }
    }
}
} // namespace

TEST (TsanSlotEditStress, SlotEditsRaceFreeWithPlaybackAndRepublishing)
{
    ProcessorTest::ScratchHome scratchHome;
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    ProcessorTest::setParameter (processor, "mix", 1.0f);
    processor.prepareToPlay (slotEditRate, slotEditBlock);

    for (int s = 0; s < 2; ++s)
        processor.slots[(size_t) s].autoCells = stressGrid (s);
    processor.rebuildLayerSets();

    std::vector<drumsignal::DrumHit> hits;
    for (int onset = 1200; onset < 48000; onset += 3000)
    {
        drumsignal::DrumHit hit;
        hit.onsetSample = onset;
        hit.amplitude = 0.2f + 0.05f * (float) (hits.size() % 10);
        hits.push_back (hit);
    }
    const auto track = drumsignal::renderTrack (48000, slotEditRate, hits);

    std::atomic<bool> editing { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, slotEditBlock);
        juce::MidiBuffer midi;
        size_t position = 0;
        while (editing.load() || blocks.load() < 200)
        {
            position = ProcessorTest::copyLoopedTrack (buffer, track, position);
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    });

    std::thread host ([&]
    {
        std::array<float, 256> overview {};
        int points = 0;
        while (editing.load())
        {
            processor.rebuildLayerSets();
            points += processor.getWaveformOverview (overview.data(), 256);
            std::this_thread::yield();
        }
        EXPECT_GE (points, 0);
    });

    for (int step = 0; step < editorSteps; ++step)
        editorStep (processor, step);

    editing.store (false);
    host.join();
    audio.join();

    EXPECT_GE (blocks.load(), 200);
    for (const auto& slot : processor.slots)
        EXPECT_LE (slot.undoHistory.size(), (size_t) SlotState::maxUndoEntries);
    EXPECT_TRUE (processor.matrixMutex.try_lock());
    processor.matrixMutex.unlock();
}
