/*
 * Plays the quit question through without leaving the program: a guard looks for unexported takes
 * and, if there are some, has the editor ask in a dialog. Clicks and answers travel as posted
 * messages, so the tests pump the message queue by hand before they look at the outcome. Counters
 * take the place of quitting, retrying and the folder chooser. The guard stays pending until an
 * answer arrives, so a test that asks again must answer first. The last test covers the editor's
 * size for each scale preset.
 */
#include "ChoiceDialogComponent.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "QuitGuard.h"
#include "QuitSignals.h"

#include <gtest/gtest.h>
#include <csignal>

namespace juce
{
// JUCE's own message pump step; tests run posted messages with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using Processor = TovaruautosamplerAudioProcessor;
using Editor = TovaruautosamplerAudioProcessorEditor;

// Passing true makes each step return false once the queue is empty, so this does not wait. The
// limit of 1000 ends the loop if messages keep posting new ones.
void runPendingMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
}

// The dialog's visible buttons, left to right.
std::vector<juce::TextButton*> buttonsOf (juce::Component* dialog)
{
    std::vector<juce::TextButton*> buttons;
    if (dialog != nullptr)
        for (auto* child : dialog->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
                buttons.push_back (button);

    // Children are held in stacking order, which says nothing of their place on screen, hence the
    // sort by x. A null dialog gives an empty list, so callers may pass getQuitDialog() unchecked.
    std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    return buttons;
}

juce::TextButton* buttonNamed (juce::Component* dialog, const juce::String& text)
{
    for (auto* button : buttonsOf (dialog))
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

// The order of the members matters. JUCE must be running before the processor and editor exist,
// and destruction goes in reverse: the guard first, then the editor, then the processor it belongs
// to.
class QuitFlow : public ::testing::Test
{
protected:
    QuitFlow()
    {
        // EXPORT opens the folder chooser: counted here instead of shown.
        editor().setChooserLauncherForTesting ([this] (auto&, auto&, auto) { ++chooserLaunches; });
    }

    // Valid only while editorHolder owns an editor; after a reset neither this nor dialog() may be
    // called.
    Editor& editor() { return *dynamic_cast<Editor*> (editorHolder.get()); }
    Editor::ChoiceDialogComponent* dialog() { return editor().getQuitDialog(); }

    void click (const juce::String& text)
    {
        auto* button = buttonNamed (dialog(), text);
        ASSERT_NE (button, nullptr) << text;
        // triggerClick() only posts the click, so the handler, and any answer it posts in turn,
        // runs in the pump below.
        button->triggerClick();
        runPendingMessages();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Processor processor;
    // createEditorIfNeeded() also registers the editor as the processor's active one, so code that
    // holds only the processor can find it. The caller still owns it.
    std::unique_ptr<juce::AudioProcessorEditor> editorHolder { processor.createEditorIfNeeded() };
    int quits = 0, retries = 0, chooserLaunches = 0;
    QuitGuard guard { { [this] { return &processor; }, [this] { ++retries; }, [this] { ++quits; } } };
};
} // namespace

TEST_F (QuitFlow, QuitsAtOnceWithoutUnexportedTakes)
{
    guard.handleQuitRequest();
    // No messages are pumped here: with nothing to ask, the quit callback runs within the request
    // itself.
    EXPECT_EQ (quits, 1);
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (QuitFlow, AsksWhileTakesAreUnexportedAndCancelKeepsEverything)
{
    processor.hasUnexportedTakes = true;
    guard.handleQuitRequest();

    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (quits, 0);
    EXPECT_EQ (dialog()->getTitle(), "UNEXPORTED SAMPLES");
    EXPECT_EQ (dialog()->getMessage(), "Recorded samples have not been exported.");
    EXPECT_EQ (dialog()->getBounds(), editor().getLocalBounds());
    std::vector<juce::String> order;
    for (auto* button : buttonsOf (dialog()))
        order.push_back (button->getButtonText());
    EXPECT_EQ (order, (std::vector<juce::String> { "CANCEL", "CLOSE", "EXPORT" }));

    // Further requests, a closing window among them, are ignored while it asks.
    const auto* first = dialog();
    // The pointer is kept only for comparison: the same dialog must still be there, not a new one
    // in its place.
    guard.handleQuitRequest();
    EXPECT_EQ (dialog(), first);
    EXPECT_EQ (quits, 0);

    click ("CANCEL");
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (guard.isConfirmationPending());
    EXPECT_TRUE (processor.hasUnexportedTakes.load());

    // Cancelling has to clear the pending state, or this request would be ignored like the second
    // one above.
    guard.handleQuitRequest();
    EXPECT_NE (dialog(), nullptr);
    EXPECT_EQ (quits, 0);
}

TEST_F (QuitFlow, CloseQuitsAndExportKeepsRunning)
{
    processor.hasUnexportedTakes = true;

    guard.handleQuitRequest();
    click ("EXPORT");
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (quits, 0);
    EXPECT_FALSE (guard.isConfirmationPending());
    EXPECT_EQ (chooserLaunches, 1);

    // The chooser was only counted, so nothing was exported and the takes still count as
    // unexported: the guard asks again.
    guard.handleQuitRequest();
    click ("CLOSE");
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_EQ (quits, 1);
    EXPECT_TRUE (guard.isQuitConfirmed());
}

// A Windows GUI program gets no signals: its quit requests come as window messages.
#ifndef _WIN32
TEST_F (QuitFlow, AClosedTerminalACtrlCAndAKillAskTheSameQuestion)
{
    processor.hasUnexportedTakes = true;
    QuitSignals signals ([this] { guard.handleQuitRequest(); });

    for (const int signalNumber : { SIGHUP, SIGINT, SIGTERM })
    {
        ASSERT_EQ (::raise (signalNumber), 0);
        // The handler has run by the time raise() returns, but the dialog is looked for only after
        // the queue is pumped. The CANCEL below is needed so that the next signal is not ignored
        // as a repeat.
        runPendingMessages();
        ASSERT_NE (dialog(), nullptr) << signalNumber;
        EXPECT_EQ (dialog()->getTitle(), "UNEXPORTED SAMPLES");
        EXPECT_EQ (quits, 0) << signalNumber;

        click ("CANCEL");
        EXPECT_EQ (dialog(), nullptr);
    }

    // Without unexported takes a hang-up quits at once, through the guard.
    processor.hasUnexportedTakes = false;
    ASSERT_EQ (::raise (SIGHUP), 0);
    runPendingMessages();
    EXPECT_EQ (quits, 1);
}
#endif

TEST_F (QuitFlow, DismissesModalComponentsAndRepeatsTheRequestLater)
{
    processor.hasUnexportedTakes = true;
    juce::Component menu;
    int menuResult = -1;
    // The menu lives on the stack and must not be deleted on dismissal; enterModalState() leaves
    // that off by default.
    menu.enterModalState (false, juce::ModalCallbackFunction::create ([&] (int result) { menuResult = result; }));
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    guard.handleQuitRequest();
    runPendingMessages();
    // The first request neither quits nor asks. It closes the menu with result 0 and calls the
    // retry function once, and only the request after that shows the dialog.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (menuResult, 0);
    EXPECT_EQ (retries, 1);
    EXPECT_EQ (quits, 0);
    EXPECT_EQ (dialog(), nullptr);

    guard.handleQuitRequest(); // the repeated request
    EXPECT_NE (dialog(), nullptr);
    EXPECT_EQ (retries, 1);
}

TEST_F (QuitFlow, AnswersPostedToAGoneEditorDoNothing)
{
    processor.hasUnexportedTakes = true;
    guard.handleQuitRequest();
    auto* close = buttonNamed (dialog(), "CLOSE");
    ASSERT_NE (close, nullptr);
    // Calling onClick directly leaves the answer itself in the queue. triggerClick() would post
    // just the click, which would be lost with the button before any answer existed.
    close->onClick();   // posts the answer

    editorHolder.reset();
    runPendingMessages();
    EXPECT_EQ (quits, 0);
}

TEST_F (QuitFlow, ASecondQuestionKeepsTheFirstCallbacks)
{
    int firstConfirm = 0, firstCancel = 0, secondConfirm = 0, secondCancel = 0;
    editor().confirmQuit ([&] { ++firstConfirm; }, [&] { ++firstCancel; });
    const auto* first = dialog();
    editor().confirmQuit ([&] { ++secondConfirm; }, [&] { ++secondCancel; });
    EXPECT_EQ (dialog(), first);

    click ("CLOSE");
    // CLOSE runs the cancel callback as well as the confirm one, so the function passed second
    // must not assume that the user chose to stay.
    EXPECT_EQ (firstCancel, 1);
    EXPECT_EQ (firstConfirm, 1);
    EXPECT_EQ (secondCancel + secondConfirm, 0);
}

TEST (EditorConstruction, SizesItselfFromTheScalePresetWithoutWritingIt)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Preset, width and height: the base of 700 by 304 is scaled by 1, 1.5 and 2. Presets out of
    // range take the nearest valid size, so 7 acts as 2 and -1 as 0.
    const std::vector<std::tuple<int, int, int>> cases {
        { 0, 700, 304 }, { 1, 1050, 456 }, { 2, 1400, 608 }, { 7, 1400, 608 }, { -1, 700, 304 } };

    for (const auto& [preset, width, height] : cases)
    {
        Processor processor;
        processor.uiScalePreset = preset;
        processor.selectedSlot = 3;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        EXPECT_EQ (editor->getWidth(), width) << preset;
        EXPECT_EQ (editor->getHeight(), height) << preset;
        // The clamping affects the size only; 7 and -1 stay stored as given. The selected slot, by
        // contrast, is set back from 3 to 0 when the editor is built.
        EXPECT_EQ (processor.uiScalePreset.load(), preset);
        EXPECT_EQ (processor.selectedSlot.load(), 0);

        // The quit dialog scales with the editor.
        auto* samplerEditor = dynamic_cast<Editor*> (editor.get());
        ASSERT_NE (samplerEditor, nullptr);
        samplerEditor->confirmQuit ({}, {});
        const auto buttons = buttonsOf (samplerEditor->getQuitDialog());
        ASSERT_EQ (buttons.size(), 3u);
        // A button is 74 wide at the base width, so an editor 1050 wide gives 74 * 1.5 = 111.
        EXPECT_EQ (buttons[0]->getWidth(), juce::roundToInt (74.0f * (float) width / 700.0f));
    }
}
