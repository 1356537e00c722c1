// The editor ticks, paints and is clicked on the message thread while the
// device thread records, learns and previews. Built in a ThreadSanitizer tree,
// this shows the editor's reads and writes of the processor are race-free.
#include "EditorRig.h"
#include "EditorGeometry.h"
#include <thread>

namespace
{
namespace layout = zolvadeck::layout;

SamplerRig::Signal periodicHits()
{
    return [] (int channel, juce::int64 index)
    {
        const auto phase = index % 9000;
        const auto level = phase >= 600 && phase < 900 ? 0.3f + 0.1f * (float) (index / 9000 % 5) : 0.0f;
        return channel == 0 ? level : level * 0.5f;
    };
}
} // namespace

TEST_F (EditorRig, TsanEditorAgainstTheDeviceThread)
{
    processor().setSlotInput (1, 1, true);
    rig.learnSilence();
    rig.arm();

    std::atomic<bool> stop { false };
    std::thread device ([&]
    {
        while (! stop.load())
            rig.run (4096, periodicHits());
    });

    const auto grid = layout::takeGridGeometry (layout::matrix.toFloat());
    const auto card1 = layout::slotRow (1).card.toFloat().getCentre().translated (-20.0f, 8.0f);
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 3000.0;
    int step = 0;
    for (; step < 100000 && juce::Time::getMillisecondCounterHiRes() < deadline; ++step)
    {
        ticks (1);
        if (step % 10 == 0)
            snapshot();
        if (step % 7 == 0)
            click (grid.cell (step % 3, step % 5).getCentre());
        if (step % 13 == 0)
            click (layout::slotRow (step % 2).solo.toFloat().getCentre());
        if (step % 17 == 0)
            click (layout::slotRow (step % 2).mute.toFloat().getCentre());
        if (step % 1000 == 500)
            click (layout::learnButton.toFloat().getCentre());
        if (step % 301 == 0)
        {
            Access::listenButton (editor()).triggerClick();
            runPendingMessages();
        }
        if (step % 200 == 0)
        {
            click (card1);
            click (card1, 100.0);   // a double-click: toggles the second slot and forgets its floor
        }
    }
    stop = true;
    device.join();

    EXPECT_GT (step, 50);
    EXPECT_GT (rig.position, rig.samples (1.0));   // the device ran alongside
}
