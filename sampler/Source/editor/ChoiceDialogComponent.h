#pragma once

#include "DialogLook.h"
#include "PluginEditor.h"
#include <juce_gui_basics/juce_gui_basics.h>

// Dims the editor, swallows its clicks and shows a centred panel with a title,
// a message and two or three buttons. The first button is the rightmost; a
// third button with empty text is not shown. A notice has one button: the
// first, alone in the middle, when the second text is empty. A click on a button calls its
// callback (when set) from inside the click, so a callback that closes the
// dialog posts that work instead. Clicks beside the buttons do nothing, and
// keys too unless Return is made to press the first button. The dialog
// never closes itself: its owner does.
class TovaruautosamplerAudioProcessorEditor::ChoiceDialogComponent : public juce::Component
{
public:
    ChoiceDialogComponent (juce::String title, juce::String message,
                           juce::String firstText, juce::String secondText,
                           std::function<void()> firstCallback, std::function<void()> secondCallback,
                           juce::String thirdText, std::function<void()> thirdCallback);
    ~ChoiceDialogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    // Return presses the first button (the default answer).
    void setReturnPressesFirstButton() noexcept { returnPressesFirst = true; }

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    // Shows another message (a panel that reports progress); repaints the message only.
    void setMessage (const juce::String&);

private:
    class ButtonLookAndFeel : public zolvadeck::dialog::ButtonLook {};

    float getScale() const noexcept;
    juce::Rectangle<int> getPanelBounds() const noexcept;
    juce::Rectangle<int> getContentBounds() const noexcept;

    juce::String title, message;
    std::function<void()> firstCallback, secondCallback, thirdCallback;
    ButtonLookAndFeel buttonLookAndFeel;
    juce::TextButton firstButton, secondButton, thirdButton;
    bool returnPressesFirst = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceDialogComponent)
};
