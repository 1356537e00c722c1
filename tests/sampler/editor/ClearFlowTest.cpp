// CLEAR as the user meets it: the question, and what each answer leaves of
// the recorded takes and of the unexported mark the quit guard reads.
#include "EditorRig.h"

namespace
{
// Three takes of slot 1 (input 1) and, when asked, slot 2 (input 2).
class ClearFlow : public EditorRig
{
protected:
    void record (bool withSecondSlot)
    {
        processor().setSlotInput (1, withSecondSlot ? 1 : -1, false);
        if (withSecondSlot)
            rig.learnSilence (1);
        recordTakes ({ 0.3f, 0.6f, 0.9f });
        editor().refreshControls();
    }

    Access::ChoiceDialog* dialog() { return Access::clearDialog (editor()); }

    int takesWithAudioOf (int slot)
    {
        int count = 0;
        for (int i = 0; i < rig.takeCount(); ++i)
            count += rig.take (i).slotNumChannels[(size_t) slot] > 0 ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (ClearFlow, TheQuestionAndEachAnswer)
{
    struct Case { bool secondSlot; int selected; const char* answer; int takes; int withSlot1; int withSlot2; bool unexported; };
    const Case cases[] = {
        { true, 0, "CANCEL", 3, 3, 3, true },
        { true, 0, "CLEAR ALL", 0, 0, 0, false },
        { true, 1, "CURRENT SLOT", 3, 3, 0, true },    // takes keep the other slot's audio
        { false, 0, "CURRENT SLOT", 0, 0, 0, false },  // the last audio of every take goes
    };
    for (const auto& c : cases)
    {
        processor().clearAllTakes();
        record (c.secondSlot);
        editor().selectSlot (c.selected);
        ASSERT_TRUE (Access::clearButton (editor()).isEnabled());

        Access::clearButton (editor()).triggerClick();
        runPendingMessages();
        auto* question = dialog();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getTitle(), "CLEAR SAMPLES");
        EXPECT_EQ (question->getMessage(), "This will permanently remove recorded samples.");
        EXPECT_EQ (buttonTextsOf (question), (std::vector<juce::String> { "CANCEL", "CURRENT SLOT", "CLEAR ALL" }));
        Access::clearButton (editor()).triggerClick();   // a second CLEAR only brings it to the front
        runPendingMessages();
        EXPECT_EQ (dialog(), question);

        // CANCEL closes at once; the clearing answers run on a later turn.
        buttonNamed (question, c.answer)->onClick();
        EXPECT_EQ (dialog() == nullptr, juce::String (c.answer) == "CANCEL") << c.answer;
        runPendingMessages();
        EXPECT_EQ (dialog(), nullptr);

        EXPECT_EQ (rig.takeCount(), c.takes) << c.answer;
        EXPECT_EQ (takesWithAudioOf (0), c.withSlot1) << c.answer;
        EXPECT_EQ (takesWithAudioOf (1), c.withSlot2) << c.answer;
        EXPECT_EQ (processor().hasUnexportedTakes.load(), c.unexported) << c.answer;
        EXPECT_EQ (Access::clearButton (editor()).isEnabled(), c.takes > 0) << c.answer;
    }
}
