// LISTEN: disabled without a route, dimmed and refused with the learn panel's
// warning flash while a routed slot is unlearned, STOP while armed.
#include "EditorRig.h"
#include "EditorGeometry.h"

namespace
{
class Listen : public EditorRig
{
protected:
    juce::TextButton& listen() { return Access::listenButton (editor()); }

    // The click is posted and then carried out by running the messages, so the outcome can be
    // checked as soon as this returns.
    void clickListen()
    {
        listen().triggerClick();
        runPendingMessages();
    }

    // Dimming is a property the button carries beside its enabled state. A dimmed button still
    // takes clicks, which is what lets a refused click answer with the flash.
    bool dimmed() { return (bool) listen().getProperties()["forceDimmed"]; }
};
} // namespace

TEST_F (Listen, WithoutARoutedSlotItIsDisabledAndNotDimmed)
{
    // Input -1 takes the route away from slot 0, which leaves no slot to listen to.
    processor().setSlotInput (0, -1, false);
    editor().refreshControls();
    EXPECT_FALSE (listen().isEnabled());
    EXPECT_FALSE (dimmed());
}

TEST_F (Listen, AnUnlearnedSlotDimsItAndAClickIsRefusedWithAWarningFlash)
{
    editor().refreshControls();
    EXPECT_TRUE (listen().isEnabled());
    EXPECT_TRUE (dimmed());

    // Taken before the click, as the reference for the glow measured below.
    const auto before = snapshot();
    clickListen();
    EXPECT_FALSE (processor().armed.load());
    EXPECT_FALSE (listen().getToggleState());
    EXPECT_EQ (listen().getButtonText(), "LISTEN");
    EXPECT_EQ (Access::warningFlash (editor()), 1.0f);

    // The LEARN button glows in the slot's colour, then fades.
    const juce::Point<float> learnFill (340.0f, 50.0f);
    // The red channel must rise by more than 8 of its 255 steps, so a tiny difference in drawing
    // does not pass for a glow.
    EXPECT_GT (pixelAt (snapshot(), learnFill).getRed(), pixelAt (before, learnFill).getRed() + 8);
    ticks (30);
    EXPECT_EQ (Access::warningFlash (editor()), 0.0f);
}

TEST_F (Listen, ALearnedSlotArmsAndTheButtonReadsStop)
{
    rig.learnSilence();
    editor().refreshControls();
    EXPECT_FALSE (dimmed());

    clickListen();
    EXPECT_TRUE (processor().armed.load());
    EXPECT_EQ (listen().getButtonText(), "STOP");
    EXPECT_TRUE (listen().getToggleState());

    clickListen();
    EXPECT_FALSE (processor().armed.load());
    EXPECT_EQ (listen().getButtonText(), "LISTEN");
}

TEST_F (Listen, AFullGridOrAReroutedSlotRefusesToArm)
{
    rig.learnSilence();
    // With a grid of one cell, a single hit fills it. The floor is already learned, so only the
    // full grid can refuse the click.
    processor().setGridSize (1, 1);
    rig.arm();
    rig.recordHits ({ 0.5f });
    ASSERT_TRUE (processor().gridFull.load());
    editor().refreshControls();
    clickListen();
    EXPECT_FALSE (processor().armed.load());
    EXPECT_EQ (listen().getButtonText(), "LISTEN");

    // The larger grid has free cells again, so this refusal comes from the unlearned slot, and the
    // flash confirms it.
    processor().setGridSize (12, 5);
    processor().setSlotInput (1, 1, false);   // a new routed slot, not learned
    clickListen();
    EXPECT_FALSE (processor().armed.load());
    EXPECT_EQ (Access::warningFlash (editor()), 1.0f);
}

TEST_F (Listen, LearnClickRequestsLearningForTheSelectedSlotAndCountsDown)
{
    click (zolvadeck::layout::learnButton.toFloat().getCentre());
    EXPECT_EQ (processor().learnRequestSlot.load(), 0);
    EXPECT_TRUE (processor().getNoiseLearnStatus (0).learning);
    EXPECT_EQ (processor().getNoiseLearnStatus (0).secondsLeft, 5);

    // One block more than the learning time makes sure the last needed block has been processed.
    rig.runSilence (processor().learnDuration + rig.block);
    ticks (1);
    EXPECT_TRUE (processor().noiseFloorLearned[0].load());
    editor().refreshControls();
    EXPECT_FALSE ((bool) Access::listenButton (editor()).getProperties()["forceDimmed"]);
}
