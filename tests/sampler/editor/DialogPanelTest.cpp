// The in-editor dialog panels: their geometry as numbers, and the two panel
// classes inside a real editor (clicks, keys, posted closing, scale changes).
#include "ChoiceDialogComponent.h"
#include "DialogGeometry.h"
#include "EditorRig.h"
#include "TextInputDialogComponent.h"

using namespace zolvadeck::dialog;

// Expected rectangles are whole pixels worked out by hand for each scale. At x1 the 286 x 132
// panel is centred in 700 x 304, so its left is (700 - 286) / 2 = 207 and its top (304 - 132) / 2
// = 86. The content is the panel less 18 at each side and 13 at top and bottom.
TEST (DialogGeometry, PanelsAndButtonsAtTheThreeScales)
{
    struct Case
    {
        int width, height;
        float scale;
        // Named by role, not by place: third is the leftmost button and first the rightmost.
        // twoSecond and twoFirst are the wider pair used when there is no third.
        Rect choicePanel, choiceContent, third, second, first, twoSecond, twoFirst;
    };
    // The button row is centred in the content and ends at its bottom edge. At x1 three buttons of
    // 74 with gaps of 8 take 238 of 250, which leaves 6 at each side: 225 + 6 = 231. Two of 104
    // with a gap of 12 take 220, so they start at 225 + 15 = 240. Their top is 205 - 22 = 183.
    const Case cases[] = {
        { 700, 304, 1.0f, { 207, 86, 286, 132 }, { 225, 99, 250, 106 },
          { 231, 183, 74, 22 }, { 313, 183, 74, 22 }, { 395, 183, 74, 22 },
          { 240, 183, 104, 22 }, { 356, 183, 104, 22 } },
        // 13 x 1.5 = 19.5 rounds to the even 20.
        { 1050, 456, 1.5f, { 310, 129, 429, 198 }, { 337, 149, 375, 158 },
          { 346, 274, 111, 33 }, { 469, 274, 111, 33 }, { 592, 274, 111, 33 },
          { 359, 274, 156, 33 }, { 533, 274, 156, 33 } },
        { 1400, 608, 2.0f, { 414, 172, 572, 264 }, { 450, 198, 500, 212 },
          { 462, 366, 148, 44 }, { 626, 366, 148, 44 }, { 790, 366, 148, 44 },
          { 480, 366, 208, 44 }, { 712, 366, 208, 44 } },
    };
    for (const auto& c : cases)
    {
        // The scale comes from the editor's width alone, and each later rectangle is built from
        // the one before it, so a wrong panel also shows up as wrong content and buttons.
        const auto s = scaleForWidth (c.width);
        EXPECT_EQ (s, c.scale);
        const auto panel = panelBounds (c.width, c.height, choicePanel, s);
        const auto content = contentBounds (panel, s);
        EXPECT_EQ (panel, c.choicePanel) << c.scale;
        EXPECT_EQ (content, c.choiceContent) << c.scale;

        const auto three = choiceButtons (content, s, true);
        EXPECT_EQ (three.third, c.third) << c.scale;
        EXPECT_EQ (three.second, c.second) << c.scale;
        EXPECT_EQ (three.first, c.first) << c.scale;
        const auto two = choiceButtons (content, s, false);
        EXPECT_EQ (two.second, c.twoSecond) << c.scale;
        EXPECT_EQ (two.first, c.twoFirst) << c.scale;
        // Without a third button its rectangle must be empty, not merely unused.
        EXPECT_TRUE (two.third.isEmpty());
    }
    // Widths outside the three sizes are held at the end scales: 350 would be x0.5 and 2800 x4.
    EXPECT_EQ (scaleForWidth (350), 1.0f);
    EXPECT_EQ (scaleForWidth (2800), 2.0f);
}

// Same chain as for the question panel, but with a text field and its own button sizes. At x1 the
// content is 214, 101, 272 x 102. CANCEL and OK take 82 + 10 + 82 = 174, so they start 49 in, at
// 263, and sit on the bottom edge at 203 - 22 = 181.
TEST (DialogGeometry, TextInputFieldButtonsAndMessageAreas)
{
    struct Case
    {
        int width, height;
        Rect panel, field, cancel, ok;
    };
    const Case cases[] = {
        { 700, 304, { 196, 88, 308, 128 }, { 214, 149, 272, 23 }, { 263, 181, 82, 22 }, { 355, 181, 82, 22 } },
        // 23 x 1.5 = 34.5 rounds to the even 34.
        { 1050, 456, { 294, 132, 462, 192 }, { 321, 224, 408, 34 }, { 394, 271, 123, 33 }, { 532, 271, 123, 33 } },
        { 1400, 608, { 392, 176, 616, 256 }, { 428, 298, 544, 46 }, { 526, 362, 164, 44 }, { 710, 362, 164, 44 } },
    };
    for (const auto& c : cases)
    {
        const auto s = scaleForWidth (c.width);
        const auto panel = panelBounds (c.width, c.height, textInputPanel, s);
        EXPECT_EQ (panel, c.panel) << s;
        const auto controls = textInputControls (contentBounds (panel, s), s);
        EXPECT_EQ (controls.field, c.field) << s;
        EXPECT_EQ (controls.cancel, c.cancel) << s;
        EXPECT_EQ (controls.ok, c.ok) << s;
    }

    // Title row 18, then the message: 4 below it down to the buttons' 30, or 3 below it and 24 high.
    const Rect content { 225, 99, 250, 106 };
    // The message areas follow from the title's bottom at 99 + 18 = 117. The question's starts at
    // 121 and ends at 205 - 30 = 175, so it is 54 high. The text dialog's starts at 120 with a
    // fixed height of 24.
    EXPECT_EQ (titleRow (content, 1.0f), Rect (225, 99, 250, 18));
    EXPECT_EQ (choiceMessageArea (content, 1.0f), Rect (225, 121, 250, 54));
    EXPECT_EQ (textInputMessageArea (content, 1.0f), Rect (225, 120, 250, 24));

    // A content area too small for its parts gives them what is left, never less than nothing.
    const Rect tiny { 10, 10, 40, 20 };
    // The title row and its gap need 22 and the buttons 30, more than the 20 there are. An
    // unclamped height would come out negative.
    EXPECT_EQ (choiceMessageArea (tiny, 1.0f).getHeight(), 0);
    EXPECT_EQ (textInputControls (tiny, 1.0f).field.getHeight(), 0);
    // The insets take 36 of 20 across and 26 of 20 down. The origin still moves in by 18 and 13;
    // only the size stops at zero.
    EXPECT_EQ (contentBounds ({ 0, 0, 20, 20 }, 1.0f), Rect (18, 13, 0, 0));
}

namespace
{
// Opens both kinds of panel through the editor's own entry points and records what their callbacks
// do, so a test can tell a callback that ran from a dialog that merely closed.
class DialogPanels : public EditorRig
{
protected:
    using ChoiceDialog = Access::ChoiceDialog;
    using TextDialog = Access::TextDialog;

    // A question whose buttons count their clicks.
    ChoiceDialog& openQuestion (const juce::String& thirdText)
    {
        // The editor takes ownership of the dialog, so the returned reference is good only while
        // the editor holds this one. The callbacks count into clicks by role: 0 for FIRST, 1 for
        // SECOND, 2 for THIRD.
        Access::openChoiceDialog (editor(), std::make_unique<ChoiceDialog> (
            "TITLE", "Message.", "FIRST", "SECOND", [this] { ++clicks[0]; }, [this] { ++clicks[1]; }, thirdText,
            [this] { ++clicks[2]; }));
        return *Access::presetConfirmDialog (editor());
    }

    TextDialog* textDialog() { return Access::textInputDialog (editor()); }

    void openTextDialog (const juce::String& initial = "Kick")
    {
        // Each confirmed text is appended, so okTexts shows how often the callback ran as well as
        // with what.
        Access::showTextInputDialog (editor(), "SAVE PRESET", "Name the preset.", initial,
                                     [this] (juce::String text) { okTexts.push_back (text); });
    }

    // A real press on a dialog at a point of its own.
    static void pressOn (juce::Component& dialog, juce::Point<int> point)
    {
        // The handlers are called directly, without the window's hit testing, so the point is in
        // the dialog's own coordinates and the press reaches the dialog itself even where a child
        // lies. Both halves of the click carry the same event: one click, not dragged.
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), point.toFloat(),
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &dialog, &dialog,
                                  now, point.toFloat(), now, 1, false);
        dialog.mouseDown (e);
        dialog.mouseUp (e);
    }

    std::array<int, 3> clicks {};
    std::vector<juce::String> okTexts;
};
} // namespace

TEST_F (DialogPanels, AQuestionCoversTheEditorAndOnlyItsButtonsAct)
{
    auto& dialog = openQuestion ("THIRD");
    // The component spans the whole editor, not just the drawn panel. That is what keeps presses
    // away from the controls behind it.
    EXPECT_EQ (dialog.getBounds(), editor().getLocalBounds());
    EXPECT_EQ (buttonTextsOf (&dialog), (std::vector<juce::String> { "THIRD", "SECOND", "FIRST" }));

    // Every point of the editor, header and grid included, lands on the dialog.
    editor().setVisible (true);
    // The hit may be the dialog or one of its children. With the editor at 700 x 304, 699, 303 is
    // its last pixel, so a dialog one pixel short would fail here.
    for (const auto point : { juce::Point<int> (5, 5), juce::Point<int> (640, 37), juce::Point<int> (400, 150),
                              juce::Point<int> (699, 303) })
    {
        auto* hit = editor().getComponentAt (point);
        EXPECT_TRUE (hit == &dialog || dialog.isParentOf (hit)) << point.toString();
    }

    // Backdrop and panel presses do nothing; each button calls its own callback.
    pressOn (dialog, { 20, 20 });
    pressOn (dialog, { 350, 120 });
    EXPECT_EQ (clicks, (std::array<int, 3> { 0, 0, 0 }));
    buttonNamed (&dialog, "THIRD")->triggerClick();
    buttonNamed (&dialog, "FIRST")->triggerClick();
    // triggerClick only posts the click, so the counters stay as they are until the messages have
    // run.
    runPendingMessages();
    EXPECT_EQ (clicks, (std::array<int, 3> { 1, 0, 1 }));
    EXPECT_EQ (Access::presetConfirmDialog (editor()), &dialog);   // a dialog never closes itself

    // An empty third text leaves two wider buttons.
    openQuestion ({});
    // The dialog is fetched again, since the reference taken at the start belongs to the earlier
    // question. buttons[0] is now SECOND, at the left place of the two-button layout.
    const auto buttons = visibleButtonsOf (Access::presetConfirmDialog (editor()));
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0]->getBounds(), Rect (240, 183, 104, 22));
}

TEST_F (DialogPanels, AQuestionDimsTheEditorAndDrawsAGoldPanel)
{
    // The picture of the bare editor has to be taken before the question opens, as it is the base
    // of the brightness ratio.
    const auto before = snapshot();
    auto& dialog = openQuestion ("THIRD");
    const auto after = snapshot();

    // The backdrop darkens what is under it (the left panel, left of the
    // dialog's panel) to 97/255 of its brightness.
    const auto sumOfRed = [] (const juce::Image& image)
    {
        // Only columns 0 to 199 are summed. The panel's outline starts at 206, so nothing the
        // dialog draws on its panel gets into the sum.
        double sum = 0;
        for (int y = 0; y < 304; ++y)
            for (int x = 0; x < 200; ++x)
                sum += image.getPixelAt (x, y).getRed();
        return sum;
    };
    // An average red above 10 makes sure there is something to darken; on a near-black area the
    // ratio would say nothing.
    ASSERT_GT (sumOfRed (before), 200.0 * 304.0 * 10.0);
    EXPECT_NEAR (sumOfRed (after) / sumOfRed (before), 97.0 / 255.0, 0.02);

    // Title and button texts in gold, the body near black.
    const auto isGold = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() < c.getRed() - 40; };
    // The 1-pixel outline lies on the panel's edge x = 207, half over each pixel beside it.
    for (const auto x : { 206, 207 })
    {
        // The limits are lower than those of isGold because each of the two columns gets only half
        // the line's colour, mixed with what lies under it.
        const auto edge = after.getPixelAt (x, 150);
        EXPECT_GT (edge.getRed(), 90) << x;
        EXPECT_LT (edge.getBlue(), edge.getRed() * 0.7f) << x;
    }
    // The title box is 100 x 16 pixels around the editor's centre, x = 350, and inside the title
    // row, which runs from 99 to 117. Gold pixels are counted rather than looked up, as the exact
    // glyph shapes depend on the font rendering.
    int goldInTitle = 0, goldInButton = 0;
    for (int x = 300; x < 400; ++x)
        for (int y = 100; y < 116; ++y)
            goldInTitle += isGold (after.getPixelAt (x, y)) ? 1 : 0;
    // Leaving out 4 pixels at the sides and 3 at top and bottom keeps the button's border out of
    // the count, so only its label can pass.
    const auto first = buttonNamed (&dialog, "FIRST")->getBounds();
    for (int x = first.getX() + 4; x < first.getRight() - 4; ++x)
        for (int y = first.getY() + 3; y < first.getBottom() - 3; ++y)
            goldInButton += isGold (after.getPixelAt (x, y)) ? 1 : 0;
    EXPECT_GT (goldInTitle, 40);
    EXPECT_GT (goldInButton, 15);
    // This point is inside the panel, whose left is 207, but left of the content at 225, so no
    // text or button can cover it.
    EXPECT_LT (pixelAt (after, { 215.0f, 175.0f }).getBrightness(), 0.12f);
}

TEST_F (DialogPanels, EveryWayOutOfTheTextDialogClosesItAfterItsOwnCallback)
{
    enum class Way { okButton, returnKey, cancelButton, escapeKey, pressOutside, pressOnRightEdge, pressInside };
    struct Case { Way way; juce::String typed; bool closes; std::vector<juce::String> oks; };
    // An empty oks list means the way out must not run the OK callback. The typed text differs
    // from the initial "Kick", so an answer that carried the initial text would be noticed.
    const Case cases[] = {
        { Way::okButton, "Snare top", true, { "Snare top" } },
        { Way::returnKey, "Tom", true, { "Tom" } },
        { Way::okButton, "", true, { "" } },   // the flow decides what an empty name means
        { Way::cancelButton, "Tom", true, {} },
        { Way::escapeKey, "Tom", true, {} },
        { Way::pressOutside, "Tom", true, {} },
        { Way::pressOnRightEdge, "Tom", true, {} },
        { Way::pressInside, "Tom", false, {} },
    };
    for (const auto& c : cases)
    {
        // okTexts belongs to the fixture and outlives each pass, so the last case's answers must
        // go first.
        okTexts.clear();
        openTextDialog();
        auto* dialog = textDialog();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTextField().getText(), "Kick");
        dialog->getTextField().setText (c.typed, juce::dontSendNotification);

        // The x1 panel from the geometry table, used to aim the presses. It covers x from 196 up
        // to, but not including, 504.
        const Rect panel { 196, 88, 308, 128 };
        switch (c.way)
        {
            case Way::okButton:         buttonNamed (dialog, "OK")->triggerClick(); break;
            case Way::cancelButton:     buttonNamed (dialog, "CANCEL")->triggerClick(); break;
            case Way::returnKey:        dialog->getTextField().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); break;
            case Way::escapeKey:        dialog->getTextField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); break;
            case Way::pressOutside:     pressOn (*dialog, { panel.getX() - 1, 150 }); break;
            // getRight() is 504, the first column past the panel, so this press counts as outside
            // although it touches the edge.
            case Way::pressOnRightEdge: pressOn (*dialog, { panel.getRight(), 150 }); break;
            case Way::pressInside:      pressOn (*dialog, { panel.getX() + 5, panel.getY() + 5 }); break;
        }
        // Nothing closes inside the click or key: the dialog goes on a later turn.
        EXPECT_EQ (textDialog(), dialog);
        runPendingMessages();
        EXPECT_EQ (textDialog() == nullptr, c.closes) << (int) c.way;
        EXPECT_EQ (okTexts, c.oks) << (int) c.way;
        // Only the press inside leaves the dialog open. It is closed here because a new request is
        // ignored while one is showing, and the next pass would then get this dialog.
        if (textDialog() != nullptr)
        {
            buttonNamed (textDialog(), "CANCEL")->triggerClick();
            runPendingMessages();
        }
    }
}

TEST_F (DialogPanels, ASecondTextRequestLeavesTheFirstInFront)
{
    // The second request is dropped whole: its title, its initial text and its callback. What the
    // user has typed in the open dialog stays, and OK still answers the first request.
    openTextDialog ("First");
    auto* first = textDialog();
    first->getTextField().setText ("Typed", juce::dontSendNotification);
    Access::showTextInputDialog (editor(), "RENAME PRESET", "Other.", "Second",
                                 [this] (juce::String) { okTexts.push_back ("second callback"); });

    EXPECT_EQ (textDialog(), first);
    EXPECT_EQ (first->getTitle(), "SAVE PRESET");
    EXPECT_EQ (first->getTextField().getText(), "Typed");
    buttonNamed (first, "OK")->triggerClick();
    runPendingMessages();
    EXPECT_EQ (okTexts, (std::vector<juce::String> { "Typed" }));
}

// The click is still waiting when the editor and its dialog are destroyed. The callback writes to
// the fixture, which lives on, so a late call would show up in okTexts instead of going unnoticed.
TEST_F (DialogPanels, APostedAnswerDoesNothingOnceTheEditorIsGone)
{
    openTextDialog();
    buttonNamed (textDialog(), "OK")->triggerClick();
    editorHolder.reset();
    runPendingMessages();
    EXPECT_TRUE (okTexts.empty());
}

// Both dialogs are open at once, and each must follow. The expected rectangles are those of the x2
// rows in the geometry tables, so an open dialog ends up laid out like one opened at that scale.
TEST_F (DialogPanels, AScaleChangeReboundsOpenDialogsAndTheirParts)
{
    openTextDialog();
    auto& question = openQuestion ("THIRD");
    editor().setUiScale (2, false);

    EXPECT_EQ (textDialog()->getBounds(), Rect (0, 0, 1400, 608));
    EXPECT_EQ (question.getBounds(), Rect (0, 0, 1400, 608));
    EXPECT_EQ (textDialog()->getTextField().getBounds(), Rect (428, 298, 544, 46));
    EXPECT_EQ (buttonNamed (&question, "FIRST")->getBounds(), Rect (790, 366, 148, 44));
    EXPECT_FLOAT_EQ (textDialog()->getTextField().getFont().getHeight(), 22.0f);
}

TEST_F (DialogPanels, AReportWithALongFolderNameStaysInsideItsMessageArea)
{
    // The longest folder name a file system takes, and a system reason below the failure line.
    const auto longName = juce::String::repeatedString ("kick_library_", 19) + "end";
    const auto longReport = "Exported 3 of 7 WAV files.\nFolder: " + longName
                            + "\nSome files could not be written.\nNo space left on device\nNew Session clears samples only.";

    const auto render = [this] (const juce::String& message)
    {
        // The dialog stands alone and is never added to the editor, so the picture holds nothing
        // but its own drawing. Setting the bounds is what lays it out; without them there would be
        // nothing to snapshot.
        auto dialog = std::make_unique<ChoiceDialog> ("EXPORT INCOMPLETE", message, "NEW SESSION", "CLOSE", nullptr,
                                                      nullptr, juce::String(), nullptr);
        dialog->setBounds (editor().getLocalBounds());
        return dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
    };
    // Two pictures that differ only in the message: each pixel that changes between them was drawn
    // by the text, wherever it landed.
    const auto withText = render (longReport);
    const auto withoutText = render ({});

    const auto s = scaleForWidth (editor().getWidth());
    const auto content = contentBounds (panelBounds (editor().getWidth(), editor().getHeight(), choicePanel, s), s);
    const auto messageArea = choiceMessageArea (content, s);

    int changedOutside = 0, changedInside = 0, rightmostInside = 0;
    for (int y = 0; y < withText.getHeight(); ++y)
        for (int x = 0; x < withText.getWidth(); ++x)
            if (withText.getPixelAt (x, y) != withoutText.getPixelAt (x, y))
            {
                if (messageArea.contains (x, y))
                {
                    ++changedInside;
                    rightmostInside = std::max (rightmostInside, x);
                }
                else
                    ++changedOutside;
            }

    EXPECT_EQ (changedOutside, 0) << "text over the title, the buttons or outside the panel";
    // Guards the check above, which would also pass if no text were drawn at all.
    EXPECT_GT (changedInside, 500);
    // The shortened folder line still reaches across the area.
    EXPECT_GT (rightmostInside, messageArea.getRight() - messageArea.getWidth() / 8);
}

// A dialog button's label grows with the button, as the panel, its title and
// its message do with the UI scale: at x2 it is twice as tall as at x1.
TEST (DialogButtonLabel, GrowsWithTheButtonAtEveryScale)
{
    ButtonLook look;
    // Draws the label alone on a transparent image and measures from its first to its last inked
    // row. Alpha above 128 leaves out the faint edge pixels. With no ink the result is negative,
    // -22 for a height of 22, so the lower limit on x1 also catches a missing label.
    const auto inkHeight = [&look] (int width, int height)
    {
        juce::TextButton button ("CANCEL");
        button.setSize (width, height);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        look.drawButtonText (g, button, false, false);
        int top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        return bottom - top + 1;
    };

    // Glyph rasterising rounds differently per platform (under wine the x2
    // label is 12 px of ink to x1's 7): a fixed-size label stays at x1's.
    const auto x1 = inkHeight (74, 22);
    EXPECT_GE (x1, 6);
    // With 7 pixels at x1 this asks for at least 9 at x1.5, and at x2 for 12 to 16. The limits lie
    // below the true factors to leave room for rounding.
    EXPECT_GE (inkHeight (111, 33), x1 * 1.25);
    EXPECT_GE (inkHeight (148, 44), x1 * 1.6);
    EXPECT_LE (inkHeight (148, 44), x1 * 2 + 2);
}
