// The standalone editor saves and loads presets, checks for changes and
// evaluates hints on the message thread while the device thread records.
// Built in a ThreadSanitizer tree, this shows those reads and writes of the
// processor are race-free.
#include "PresetRig.h"
#include <thread>

TEST_F (PresetRig, TsanPresetsAndHintsAgainstTheDeviceThread)
{
    processor().setSlotInput (1, 1, true);
    Access::savePresetAs (editor(), "Kit");
    rig.learnSilence();
    rig.arm();
    Access::helpButton (editor()).triggerClick();
    runPendingMessages();

    std::atomic<bool> stop { false };
    std::thread device ([&]
    {
        while (! stop.load())
            rig.run (4096, [] (int, juce::int64 index) { return index % 9000 < 300 ? 0.4f : 0.0f; });
    });

    const juce::Point<float> overGain (100.0f, 104.0f), overListen (40.0f, 90.0f);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 3000.0;
    int step = 0;
    for (; step < 100000 && juce::Time::getMillisecondCounterHiRes() < deadline; ++step)
    {
        ticks (1);   // every 30th tick compares the preset snapshot
        editor().mouseMove (eventAt (step % 2 == 0 ? overGain : overListen, {}));
        if (step % 40 == 0)
            Access::savePresetAs (editor(), "Kit");
        if (step % 40 == 20)
        {
            // Loading clears the takes; the question before it is another test's.
            processor().hasUnexportedTakes = false;
            Access::choosePresetMenuItem (editor(), step % 80 == 20 ? 1000 : 1);
            runPendingMessages();
            processor().learnRequestSlot = 0;   // the device thread learns again
        }
        if (! processor().armed.load() && processor().allActiveSlotsLearned())
            processor().armed = true;
    }
    stop = true;
    device.join();

    EXPECT_GT (step, 50);
    EXPECT_GT (rig.position, rig.samples (1.0));
}
