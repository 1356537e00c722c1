#pragma once

#include "DialogLook.h"
#include "PluginEditor.h"
#include <juce_gui_basics/juce_gui_basics.h>

// Dims the editor, swallows its clicks and asks for one line of text in a
// centred panel with CANCEL and OK. OK (the button or Return) calls okCallback
// with the field's text; CANCEL, Escape or a press outside the panel calls
// cancelCallback. Both are called from inside the click or key, so a callback
// that closes the dialog posts that work instead. The dialog never closes
// itself: its owner does.
class TovaruautosamplerAudioProcessorEditor::TextInputDialogComponent : public juce::Component
{
public:
    TextInputDialogComponent (juce::String title, juce::String message, juce::String initialText,
                              std::function<void (juce::String)> okCallback, std::function<void()> cancelCallback);
    ~TextInputDialogComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextEditor& getTextField() noexcept { return textField; }

    // Gives the field the keyboard focus with its whole text selected.
    void focusTextField();

private:
    class ButtonLookAndFeel : public zolvadeck::dialog::ButtonLook {};

    float getScale() const noexcept;
    juce::Rectangle<int> getPanelBounds() const noexcept;
    juce::Rectangle<int> getContentBounds() const noexcept;
    void setUpTextField (const juce::String& initialText);
    void confirm();
    void cancel();

    juce::String title, message;
    std::function<void (juce::String)> okCallback;
    std::function<void()> cancelCallback;
    ButtonLookAndFeel buttonLookAndFeel;
    juce::TextEditor textField;
    juce::TextButton cancelButton { "CANCEL" }, okButton { "OK" };
    float fieldFontHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputDialogComponent)
};
