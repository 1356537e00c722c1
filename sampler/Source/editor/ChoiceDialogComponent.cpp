/*
 * Covers its area with a dimmed panel and turns button clicks, and Return when enabled, into the
 * callbacks given at construction. No rectangles are stored: painting, message updates and button
 * placing each derive them from the current size, so they agree after a resize. The button texts
 * decide in the constructor which buttons are shown, and resized reads that back from their
 * visibility.
 */
#include "ChoiceDialogComponent.h"
#include "DialogGeometry.h"

namespace geometry = zolvadeck::dialog;
using Dialog = TovaruautosamplerAudioProcessorEditor::ChoiceDialogComponent;

Dialog::ChoiceDialogComponent (juce::String titleText, juce::String messageText,
                               juce::String firstText, juce::String secondText,
                               std::function<void()> first, std::function<void()> second,
                               juce::String thirdText, std::function<void()> third)
    : title (std::move (titleText)), message (std::move (messageText)),
      firstCallback (std::move (first)), secondCallback (std::move (second)), thirdCallback (std::move (third)),
      firstButton (firstText), secondButton (secondText), thirdButton (thirdText)
{
    // The backdrop is translucent, so JUCE has to paint what lies underneath first.
    setOpaque (false);
    setInterceptsMouseClicks (true, true);
    // Holding the focus keeps keys away from the editor's fields underneath.
    setWantsKeyboardFocus (true);

    // The click handler keeps a reference to the callback passed in, so each call must pass a
    // member, which lives as long as its button.
    const auto wire = [this] (juce::TextButton& button, std::function<void()>& callback)
    {
        zolvadeck::dialog::setUpPanelButton (button, buttonLookAndFeel);
        button.onClick = [&callback] { if (callback) callback(); };
    };
    wire (firstButton, firstCallback);
    wire (secondButton, secondCallback);
    wire (thirdButton, thirdCallback);

    addAndMakeVisible (firstButton);
    // A button that is not added stays invisible, JUCE's initial state, and resized picks its
    // layout by that.
    if (secondText.isNotEmpty())
        addAndMakeVisible (secondButton);
    if (thirdText.isNotEmpty())
        addAndMakeVisible (thirdButton);
}

Dialog::~ChoiceDialogComponent()
{
    // JUCE asserts when a LookAndFeel is deleted while a component still uses it. Hidden buttons
    // were given the look too, so all three let go of it.
    for (auto* button : { &firstButton, &secondButton, &thirdButton })
        button->setLookAndFeel (nullptr);
}

float Dialog::getScale() const noexcept
{
    return geometry::scaleForWidth (getWidth());
}

juce::Rectangle<int> Dialog::getPanelBounds() const noexcept
{
    return geometry::panelBounds (getWidth(), getHeight(), geometry::choicePanel, getScale());
}

juce::Rectangle<int> Dialog::getContentBounds() const noexcept
{
    return geometry::contentBounds (getPanelBounds(), getScale());
}

void Dialog::paint (juce::Graphics& g)
{
    const auto s = getScale();
    zolvadeck::dialog::paintPanelFrame (g, getLocalBounds(), getPanelBounds(), s, title);
    zolvadeck::dialog::paintMessage (g, message, geometry::choiceMessageArea (getContentBounds(), s), 10.2f * s,
                                     zolvadeck::dialog::colours::choiceMessage, 4, 0.72f);
}

void Dialog::setMessage (const juce::String& newMessage)
{
    // The same text again costs no repaint, so progress can be reported often.
    if (newMessage == message)
        return;
    message = newMessage;
    repaint (geometry::choiceMessageArea (getContentBounds(), getScale()));
}

void Dialog::resized()
{
    if (! secondButton.isVisible())
    {
        firstButton.setBounds (geometry::singleChoiceButton (getContentBounds(), getScale()));
        return;
    }

    const auto buttons = geometry::choiceButtons (getContentBounds(), getScale(), thirdButton.isVisible());
    firstButton.setBounds (buttons.first);
    secondButton.setBounds (buttons.second);
    // With two buttons this is an empty rectangle.
    thirdButton.setBounds (buttons.third);
}

bool Dialog::keyPressed (const juce::KeyPress& key)
{
    // Return counts as used even when no callback is set; for other keys false lets JUCE offer
    // them to the parent component.
    if (returnPressesFirst && key == juce::KeyPress::returnKey)
    {
        if (firstCallback)
            firstCallback();
        return true;
    }
    return false;
}
