#pragma once

#include "PluginEditor.h"
#include <juce_gui_basics/juce_gui_basics.h>

// Dims the editor, swallows its clicks and shows a centred panel with a title,
// a message and two or three buttons. The first button is the rightmost; a
// third button with empty text is not shown. The dialog never closes itself:
// its owner does.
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

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }

private:
    class ButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    float getScale() const noexcept;
    juce::Rectangle<int> getPanelBounds() const;

    juce::String title, message;
    std::function<void()> firstCallback, secondCallback, thirdCallback;
    ButtonLookAndFeel buttonLookAndFeel;
    juce::TextButton firstButton, secondButton, thirdButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceDialogComponent)
};
