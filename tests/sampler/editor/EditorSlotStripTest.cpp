// The slot strip by mouse: selection, solo, mute, lead, enable, rename and
// the output-gain bar. Slot 0 is routed to input 0 and slot 1 to input 1;
// slots 2 to 4 have no route.
#include "EditorRig.h"
#include "EditorGeometry.h"
#include "EditorScale.h"

namespace
{
namespace layout = zolvadeck::layout;

// Points handed to the rig are in unscaled layout units. Each state helper reads the processor and
// not the editor, so the checks show what a click really changed there.
class SlotStrip : public EditorRig
{
protected:
    SlotStrip() : EditorRig (2)
    {
        // Slot 0 already has its route once the rig is built, so only slot 1 is routed here.
        processor().setSlotInput (1, 1, false);
    }

    static juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.toFloat().getCentre(); }
    // The point lies 30 below the card's top at a fixed x of 86. It has to miss the name, solo,
    // mute and lead marker, because tests use it for plain selection and for the double-click that
    // toggles the slot.
    static juce::Point<float> cardPoint (int slot) { return { 86.0f, (float) layout::slotRow (slot).card.getY() + 30.0f }; }
    static juce::Point<float> namePoint (int slot) { return centreOf (layout::slotRow (slot).name); }

    bool solo (int slot) { return processor().slots[(size_t) slot].solo.get(); }
    bool muted (int slot) { return processor().slots[(size_t) slot].muted.get(); }
    bool enabled (int slot) { return processor().slots[(size_t) slot].enabled.get(); }
    float gain (int slot) { return processor().slots[(size_t) slot].outputGainDb.get(); }

    // Call this only while a rename is open. A failed assertion leaves just this helper, and the
    // calling test carries on.
    void typeIntoNameField (const juce::String& text, int keyCode)
    {
        ASSERT_NE (Access::nameField (editor()), nullptr);
        auto& field = *Access::nameField (editor());
        field.setText (text, juce::dontSendNotification);
        field.keyPressed (juce::KeyPress (keyCode));
        // A JUCE TextEditor reports Return and Escape through posted messages, so the queue has to
        // run before the name can be checked.
        runPendingMessages();
    }
};
} // namespace

TEST_F (SlotStrip, SoloIsExclusiveWithoutCtrlAndAddsWithIt)
{
    // The steps build on each other: each starts from the solo state the one before it left.
    struct Step { int slot; bool ctrl; bool solo0, solo1; };
    const Step steps[] = { { 0, false, true, false },    // solo slot 0
                           { 1, false, false, true },    // moves to slot 1
                           { 0, true, true, true },      // Ctrl adds slot 0
                           { 1, true, true, false },     // Ctrl removes slot 1
                           { 0, false, false, false } }; // the only soloed slot: none left
    for (const auto& step : steps)
    {
        // A second between clicks keeps two of them from counting as a double-click.
        click (centreOf (layout::slotRow (step.slot).solo), 1000.0,
               step.ctrl ? juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) : juce::ModifierKeys());
        EXPECT_EQ (solo (0), step.solo0) << step.slot << step.ctrl;
        EXPECT_EQ (solo (1), step.solo1) << step.slot << step.ctrl;
        EXPECT_EQ (Access::selectedSlot (editor()), step.slot);
    }
}

TEST_F (SlotStrip, MuteTogglesAndUnroutedSlotsSwallowClicks)
{
    click (centreOf (layout::slotRow (1).mute));
    EXPECT_TRUE (muted (1));
    EXPECT_FALSE (muted (0));
    click (centreOf (layout::slotRow (1).mute));
    EXPECT_FALSE (muted (1));

    // Selection 1 belongs to the slot whose mute was clicked above, so a click that got through on
    // slot 3 would move it.
    for (auto point : { centreOf (layout::slotRow (3).mute), centreOf (layout::slotRow (3).solo), cardPoint (3) })
    {
        click (point);
        EXPECT_FALSE (muted (3));
        EXPECT_FALSE (solo (3));
        EXPECT_EQ (Access::selectedSlot (editor()), 1);
    }
    EXPECT_EQ (processor().selectedSlot.load(), 1);
}

TEST_F (SlotStrip, TwoCardClicksWithin360MsToggleTheSlotAndForgetItsFloor)
{
    // Both floors are learned, so that forgetting slot 1's can be told apart from forgetting all
    // of them.
    rig.learnSilence();
    ASSERT_TRUE (processor().noiseFloorLearned[1].load());

    click (cardPoint (1));
    click (cardPoint (1), 361.0);   // too late: two single clicks
    EXPECT_TRUE (enabled (1));
    EXPECT_TRUE (processor().noiseFloorLearned[1].load());

    // The limit itself still counts. This click pairs with the late one above, which shows that a
    // click arriving too late becomes the first of a new pair.
    click (cardPoint (1), 360.0);
    EXPECT_FALSE (enabled (1));
    EXPECT_FALSE (processor().noiseFloorLearned[1].load());
    EXPECT_EQ (processor().noiseFloorDb[1].load(), -80.0f);
    EXPECT_TRUE (processor().noiseFloorLearned[0].load());

    // After the pause this is a first click again; the next one, 100 ms later, completes the pair
    // and enables the slot.
    click (cardPoint (1), 1000.0);
    click (cardPoint (1), 100.0);
    EXPECT_TRUE (enabled (1));
}

TEST_F (SlotStrip, SelectingAnotherSlotStartsTheSwitchAnimation)
{
    click (cardPoint (1));
    EXPECT_EQ (Access::selectedSlot (editor()), 1);
    // Midway only the crossing of one half is checked. The exact 1 and 0 are expected after 40
    // ticks, so the animation has to land on its end values.
    ticks (10);
    EXPECT_GT (Access::selectAmount (editor(), 1), 0.5f);
    EXPECT_LT (Access::selectAmount (editor(), 0), 0.5f);
    ticks (30);
    EXPECT_EQ (Access::selectAmount (editor(), 1), 1.0f);
    EXPECT_EQ (Access::selectAmount (editor(), 0), 0.0f);
}

TEST_F (SlotStrip, RenameRulesOnReturnAndEscapeDiscards)
{
    struct Case { const char* typed; const char* stored; };
    // Outer spaces are trimmed, and an empty text gives the default name instead of keeping "Kick
    // In" from the round before. "slot1" clashes with slot 0's SLOT1 although the case differs,
    // and so gets a suffix.
    const Case cases[] = { { "  Kick In ", "Kick In" }, { "", "SLOT2" }, { "sl2", "SLOT2" }, { "slot1", "slot1_2" } };
    for (const auto& c : cases)
    {
        click (namePoint (1));
        click (namePoint (1), 200.0);
        ASSERT_EQ (Access::renamingSlot (editor()), 1);
        ASSERT_NE (Access::nameField (editor()), nullptr);
        EXPECT_TRUE (Access::nameField (editor())->isVisible());
        // The field is a real component placed in pixels, hence the layout rectangle times the
        // scale of 2.
        EXPECT_EQ (Access::nameField (editor())->getBounds(), zolvadeck::scaledRect (layout::renameField (1), 2.0f));

        typeIntoNameField (c.typed, juce::KeyPress::returnKey);
        EXPECT_EQ (processor().slots[1].name, juce::String (c.stored)) << c.typed;
        EXPECT_EQ (Access::renamingSlot (editor()), -1);
        EXPECT_TRUE (Access::nameField (editor()) == nullptr || ! Access::nameField (editor())->isVisible());
    }

    // This is "slot1_2" from the last case, so Escape must bring back the current name and not the
    // default.
    const auto before = processor().slots[1].name;
    click (namePoint (1));
    click (namePoint (1), 200.0);
    typeIntoNameField ("discarded", juce::KeyPress::escapeKey);
    EXPECT_EQ (processor().slots[1].name, before);
    EXPECT_EQ (Access::renamingSlot (editor()), -1);
}

TEST_F (SlotStrip, TheLeadMovesOnlyWhileNoTakeExists)
{
    click (centreOf (layout::slotRow (1).leadMarker));
    EXPECT_EQ (processor().leadSlot.load(), 1);
    click (centreOf (layout::slotRow (0).leadMarker));
    EXPECT_EQ (processor().leadSlot.load(), 0);

    // The lead was put back on slot 0 first, so a click that still moved it would show.
    recordTakes ({ 0.5f });
    click (centreOf (layout::slotRow (1).leadMarker));
    EXPECT_EQ (processor().leadSlot.load(), 0);
}

TEST_F (SlotStrip, TheGainBarDragsSixtyEightDbAcrossItsWidthOnceTakesExist)
{
    const auto bar = layout::slotRow (0).outputGain.toFloat();
    const auto start = bar.getCentre();

    press (start);
    drag (start.translated (-20.0f, 0.0f));
    release (start);
    EXPECT_EQ (gain (0), 0.0f);   // no takes: the bar only selects

    recordTakes ({ 0.5f });
    nowMs += 1000.0;
    press (start);
    drag (start.translated (-20.0f, 0.0f));
    // 20 units to the left give 34 dB, which is 1.7 dB a unit. The next drag, 60 units from the
    // press, would reach -102 dB and stops at -68.
    EXPECT_NEAR (gain (0), -34.0f, 1e-3f);
    drag (start.translated (-60.0f, 0.0f));
    EXPECT_EQ (gain (0), -68.0f);
    release (start);

    // The pause keeps this press from pairing with the drag's press; the one 300 ms later is the
    // second of the pair.
    nowMs += 1000.0;
    press (start);
    release (start);
    nowMs += 300.0;
    press (start);   // double-click: back to 0 dB
    release (start);
    EXPECT_EQ (gain (0), 0.0f);
}
