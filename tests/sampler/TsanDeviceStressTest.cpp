// The device thread records, previews and learns while the message thread
// runs every processor operation the editor uses, and the recovery journal's
// thread follows the takes. Built in a ThreadSanitizer tree, this shows the
// hand-overs between the threads are race-free.
#include "SamplerRig.h"
#include "TakeJournal.h"
#include <optional>
#include <thread>

namespace
{
constexpr double stressRate = 8000.0;   // short learning passes and takes
constexpr int stressBlock = 64;

// Gives a flat 200-sample burst in each period of 6000 samples, 0.75 s at the stress rate, and
// silence between. The level steps through 0.3 to 0.7 over five periods: index 12600 has phase 600
// in period 2, so channel 0 gets 0.5 and the others 0.25. It depends on channel and index alone,
// so blocks join without a seam.
SamplerRig::Signal periodicHits()
{
    return [] (int channel, juce::int64 index)
    {
        const auto phase = index % 6000;
        const auto level = phase >= 500 && phase < 700 ? 0.3f + 0.1f * (float) (index / 6000 % 5) : 0.0f;
        return channel == 0 ? level : level * 0.5f;
    };
}

// One editor-like operation per step, cycling through all of them.
void messageThreadStep (TovaruautosamplerAudioProcessor& p, int step, const juce::File& exportFolder, int& maxTakes)
{
    // Each case comes up once in 24 steps. An inner test such as step % 240 == 13 makes its
    // operation rarer, here once in ten passes. Its divisor has to be a multiple of 24 and its
    // remainder the case number, or the two conditions would meet at other intervals or not at
    // all.
    switch (step % 24)
    {
        case 0:  p.getStatus(); break;
        case 1:  p.getCellInfo (step % 5, step % 3, step % 2); break;
        case 2:  p.previewCell (step % 3, step % 2, step % 6); break;
        case 3:  p.setSlotName (1, "Stress " + juce::String (step % 7)); break;
        case 4:  p.setGridSize (6 + step % 7, 2 + step % 4); break;
        case 5:
            // A route change forgets floors; learn again as the user would.
            if (step % 2400 == 5)
            {
                p.setSlotInput (2, (step / 2400) % 2 == 0 ? 3 : -1, false);
                p.learnRequestSlot = 0;
            }
            break;
        // The pass number step / 24 drives solo because step % 3 is 0 at each visit here. The gain
        // does move with step: 6, 30, 54, 78 and 102 set -6, -30, -54, -18 and -42 dB.
        case 6:  p.slots[1].solo = (step / 24) % 3 == 0; p.slots[1].outputGainDb = -(float) (step % 60); break;
        case 7:  p.selectedSlot = step % 5; p.muteOutput = (step / 24) % 5 == 0; break;
        case 8:  p.getNoiseLearnStatus (step % 5); p.allActiveSlotsLearned(); break;
        // armed goes last: set first, it could let a device block start a capture whose flags
        // these two writes would then overwrite.
        case 9:  if (! p.armed.load()) { p.capturing = false; p.hitReArmed = false; p.armed = true; } break;
        // exchange reads and clears the peak in one atomic step, so a peak stored between a
        // separate read and write cannot get lost.
        case 10: p.getSlotInfo (step % 5); p.slotInputPeaks[step % 5].exchange (0.0f); break;
        case 11:
        {
            // The lock covers both the size and the walk over the takes. maxTakes keeps the
            // highest count, because the clearing cases may empty the list before the test ends.
            const std::lock_guard<std::mutex> lock (p.takesMutex);
            maxTakes = std::max (maxTakes, (int) p.takes.size());
            for (const auto& take : p.takes)
                (void) take.slotNumChannels[1];
            break;
        }
        case 12: p.snapshotFilledCells(); p.hasAnyTakes(); break;
        case 13: if (step % 240 == 13) p.clearSlotAudio (1); break;
        // With two steps to a block, 480 steps span about 240 blocks or 15360 samples, so some two
        // and a half hit periods pass between clears.
        case 14: if (step % 480 == 14) p.clearAllTakes(); break;
        case 15:
        {
            const auto state = p.createStateXml();
            if (state != nullptr && step % 240 == 15)
                p.restoreStateFromXml (*state);
            break;
        }
        case 16:
            p.uiScalePreset = step % 3;
            (void) p.hasUnexportedTakes.load();
            if (auto* journal = p.getRecoveryJournal())
                journal->captureState();
            break;
        case 17: p.getChannelLayout(); p.resolveLeadSlot (step % 5); break;
        case 18: for (int i = 0; i < TovaruautosamplerAudioProcessor::displayHistoryLength; ++i) (void) p.displayHistory[i].load(); break;
        case 19: (void) p.displayLastIndex.load(); (void) p.displaySlot.load(); (void) p.displayFromPreview.load(); break;
        case 20: if (step % 960 == 20) { juce::String message; p.exportCellsToWav (exportFolder, "stress", true, message); } break;
        case 21: if (step % 480 == 21) p.resetCaptureState(); break;
        case 22: if (step % 4800 == 22) { p.resetNoiseFloors(); p.learnRequestSlot = 0; } break;
        case 23: p.setRetriggerMs (step % 600); p.setLeadSlot (step % 2); break;
        default: break;
    }
}
} // namespace

TEST (TsanDeviceStress, DeviceThreadAgainstMessageThreadOperations)
{
    SamplerRig rig (stressRate, 4, 2, stressBlock);
    auto& p = rig.processor;
    p.setSlotInput (1, 1, true);
    rig.learnSilence();
    ASSERT_TRUE (p.allActiveSlotsLearned());
    rig.arm();

    const auto exportFolder = juce::File (TEST_SCRATCH_DIR).getChildFile ("tsan-stress");
    const auto recoveryFolder = juce::File (TEST_SCRATCH_DIR).getChildFile ("tsan-stress-recovery");
    recoveryFolder.deleteRecursively();
    p.startRecoveryJournal (recoveryFolder);
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> deviceDone { false };
    std::atomic<int> storedSeen { 0 };

    std::thread device ([&]
    {
        const auto signal = periodicHits();
        juce::AudioBuffer<float> buffer (rig.inputs, stressBlock);
        juce::MidiBuffer midi;
        // The run ends after 12000 blocks, which is 96 s of audio with 128 hit periods, or after
        // 60 s of real time, whichever comes first.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        juce::int64 position = 0;
        for (int block = 0; block < 12000 && juce::Time::getMillisecondCounterHiRes() < deadline; ++block)
        {
            for (int channel = 0; channel < rig.inputs; ++channel)
                for (int i = 0; i < stressBlock; ++i)
                    buffer.setSample (channel, i, signal (channel, position + i));
            p.processBlock (buffer, midi);
            position += stressBlock;
            // Latched, since a clear on the other thread may turn the flag off again before the
            // test ends.
            if (p.hasUnexportedTakes.load())
                storedSeen = 1;
            ++blocksDone;
        }
        deviceDone = true;
    });

    // Two steps per device block: the operations overlap the device's work,
    // and the rare capture resets still leave room for takes to be recorded.
    int maxTakes = 0;
    for (int step = 0; ! deviceDone.load(); ++step)
    {
        // Keeps this thread from running ahead: step 3 waits for two finished blocks, since 1 * 2
        // < 3. The device thread is not held back. deviceDone is checked here too, or a step
        // waiting for a block past the last one would spin for ever.
        while (blocksDone.load() * 2 < step && ! deviceDone.load())
            std::this_thread::yield();
        messageThreadStep (p, step, exportFolder, maxTakes);
    }
    device.join();

    // These two guard against an empty pass: with no take recorded, the hand-over of takes between
    // the threads would go unexercised.
    EXPECT_EQ (storedSeen.load(), 1);
    EXPECT_GT (maxTakes, 0);
    // The wait comes before takeNotice, so that a notice from the last writes is seen too.
    EXPECT_TRUE (p.getRecoveryJournal()->waitUntilWritten (10000));
    EXPECT_FALSE (p.getRecoveryJournal()->takeNotice().has_value());
    p.endRecoveryJournalCleanly();
    exportFolder.deleteRecursively();
    recoveryFolder.deleteRecursively();
}

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

TEST (TsanDeviceStress, BackgroundExportsWhileTheDeviceRecordsAndTheWindowPolls)
{
    SamplerRig rig (stressRate, 4, 2, stressBlock);
    auto& p = rig.processor;
    p.setSlotInput (1, 1, true);
    p.setGridSize (4, 2);   // a few files an export: each goes to the disk
    rig.learnSilence();
    rig.arm();

    const auto exportFolder = juce::File (TEST_SCRATCH_DIR).getChildFile ("tsan-background-export");
    std::atomic<bool> stopDevice { false };
    std::thread device ([&]
    {
        const auto signal = periodicHits();
        juce::AudioBuffer<float> buffer (rig.inputs, stressBlock);
        juce::MidiBuffer midi;
        for (juce::int64 position = 0; ! stopDevice.load(); position += stressBlock)
        {
            for (int channel = 0; channel < rig.inputs; ++channel)
                for (int i = 0; i < stressBlock; ++i)
                    buffer.setSample (channel, i, signal (channel, position + i));
            p.processBlock (buffer, midi);
        }
    });

    // Exports one after another; every second one is cancelled as soon as it has begun.
    int finished = 0, cancelled = 0;
    for (int round = 0; round < 12; ++round)
    {
        const auto recorded = juce::Time::getMillisecondCounter() + 20000;
        while (! p.hasAnyTakes() && juce::Time::getMillisecondCounter() < recorded)
        {
            if (! p.armed.load())   // LISTEN again after a full grid was cleared
                rig.arm();
            std::this_thread::yield();
        }

        // The callback fills this plain optional without a lock while the loop below reads it, so
        // it has to arrive on this thread, through the messages dispatched there.
        std::optional<TovaruautosamplerAudioProcessor::ExportResult> result;
        // The flag is true in rounds 0, 3, 6 and 9 and the cancel falls in odd rounds, so both
        // flag values run with and without a cancel.
        ASSERT_TRUE (p.startExport (exportFolder, "stress", round % 3 == 0, [&] (const auto& r) { result = r; }));
        if (round % 2 == 1)
            p.cancelExport();
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (! result.has_value() && juce::Time::getMillisecondCounter() < deadline)
        {
            const auto progress = p.getExportProgress();
            EXPECT_LE (progress.written, progress.toWrite);
            p.getStatus();
            if (p.gridFull.load())
                p.clearAllTakes();   // the export holds its takes' audio, the device stores more
            // Handles one message at most and does not block, so the polls above keep running
            // between messages.
            juce::dispatchNextMessageOnSystemQueue (true);
        }
        ASSERT_TRUE (result.has_value()) << "round " << round;
        const auto& stats = result->stats;
        EXPECT_LE (stats.written, stats.attempted);
        EXPECT_LE (stats.attempted, stats.toWrite);
        // A cancelled export does not count as all written even if its tries succeeded: 3 written
        // of 3 attempted with 8 to write gives false. The last term does the same for an export
        // that tried nothing, 0 of 0.
        EXPECT_EQ (result->allWritten, ! stats.cancelled && stats.written == stats.attempted && stats.attempted > 0);
        ++finished;
        // Counts what the export reports and not the odd rounds, because a cancel can come too
        // late to stop a short export.
        cancelled += stats.cancelled ? 1 : 0;
    }

    stopDevice = true;
    device.join();
    EXPECT_EQ (finished, 12);
    EXPECT_GT (cancelled, 0);
    exportFolder.deleteRecursively();
}
