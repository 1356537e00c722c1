/*
 * Funnels each way out of the dialog into two methods, confirm and cancel, which the buttons, the
 * field's keys and a press outside the panel share. The panel and its scale are worked out afresh
 * from the component's size for each paint, resize and press, so the drawing, the placing of the
 * controls and the hit test agree without any stored layout.
 */
#include "TextInputDialogComponent.h"
#include "DialogGeometry.h"
#include "EditorPalette.h"
#include "EditorResources.h"

namespace geometry = zolvadeck::dialog;
using Dialog = TovaruautosamplerAudioProcessorEditor::TextInputDialogComponent;
using zolvadeck::palette::cream;
using zolvadeck::palette::gold;

Dialog::TextInputDialogComponent (juce::String titleText, juce::String messageText, juce::String initialText,
                                  std::function<void (juce::String)> onOk, std::function<void()> onCancel)
    : title (std::move (titleText)), message (std::move (messageText)),
      okCallback (std::move (onOk)), cancelCallback (std::move (onCancel))
{
    setOpaque (false);
    // The component itself must take clicks as well as its children, or mouseDown would not see a
    // press beside the panel.
    setInterceptsMouseClicks (true, true);
    setUpTextField (initialText);

    for (auto* button : { &cancelButton, &okButton })
        zolvadeck::dialog::setUpPanelButton (*button, buttonLookAndFeel);
    cancelButton.onClick = [this] { cancel(); };
    okButton.onClick = [this] { confirm(); };

    addAndMakeVisible (textField);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (okButton);
}

Dialog::~TextInputDialogComponent()
{
    // The buttons let go of the look and feel, itself a member, before any member is destroyed, so
    // this does not depend on the order of declaration.
    for (auto* button : { &cancelButton, &okButton })
        button->setLookAndFeel (nullptr);
}

void Dialog::setUpTextField (const juce::String& initialText)
{
    textField.setJustification (juce::Justification::centredLeft);
    textField.setSelectAllWhenFocused (true);
    textField.setIndents (6, 1);
    textField.setReturnKeyStartsNewLine (false);
    // Return and Escape stop at the field instead of travelling on to parent components after they
    // have confirmed or cancelled.
    textField.setEscapeAndReturnKeysConsumed (true);
    textField.setText (initialText, juce::dontSendNotification);

    textField.setColour (juce::TextEditor::backgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 184));
    textField.setColour (juce::TextEditor::outlineColourId, gold.withAlpha ((juce::uint8) 158));
    textField.setColour (juce::TextEditor::focusedOutlineColourId, gold);
    textField.setColour (juce::TextEditor::textColourId, cream);
    textField.setColour (juce::TextEditor::highlightedTextColourId, cream);
    textField.setColour (juce::TextEditor::highlightColourId, gold.withAlpha ((juce::uint8) 76));

    textField.onReturnKey = [this] { confirm(); };
    textField.onEscapeKey = [this] { cancel(); };
}

void Dialog::focusTextField()
{
    // Focus can only be taken once the dialog is showing, so call this after it has been added and
    // made visible. The explicit selectAll covers a field that already had the focus, where no
    // focus change would select the text.
    textField.grabKeyboardFocus();
    textField.selectAll();
}

void Dialog::confirm()
{
    // The callback may be empty, and calling an empty std::function would throw. The text is
    // passed on untrimmed and may be blank, so judging it is left to the owner.
    if (okCallback)
        okCallback (textField.getText());
}

void Dialog::cancel()
{
    if (cancelCallback)
        cancelCallback();
}

float Dialog::getScale() const noexcept
{
    return geometry::scaleForWidth (getWidth());
}

juce::Rectangle<int> Dialog::getPanelBounds() const noexcept
{
    return geometry::panelBounds (getWidth(), getHeight(), geometry::textInputPanel, getScale());
}

juce::Rectangle<int> Dialog::getContentBounds() const noexcept
{
    return geometry::contentBounds (getPanelBounds(), getScale());
}

void Dialog::paint (juce::Graphics& g)
{
    const auto s = getScale();
    zolvadeck::dialog::paintPanelFrame (g, getLocalBounds(), getPanelBounds(), s, title);
    zolvadeck::dialog::paintMessage (g, message, geometry::textInputMessageArea (getContentBounds(), s), 9.8f * s,
                                     zolvadeck::dialog::colours::textInputMessage, 2, 0.78f);
}

void Dialog::resized()
{
    const auto s = getScale();
    const auto controls = geometry::textInputControls (getContentBounds(), s);
    textField.setBounds (controls.field);
    cancelButton.setBounds (controls.cancel);
    okButton.setBounds (controls.ok);

    // Only a new scale re-fonts the text (it would otherwise lose nothing but time).
    if (fieldFontHeight != 11.0f * s)
    {
        // The stored height starts at 0, so the first resize with a positive scale sets the font;
        // a scale of 1.5 gives 16.5.
        fieldFontHeight = 11.0f * s;
        textField.applyFontToAllText (zolvadeck::resources::editorFont (fieldFontHeight, true));
    }
}

// Presses on the field or a button go to that child. One on the panel's bare surface arrives here
// and is ignored.
void Dialog::mouseDown (const juce::MouseEvent& event)
{
    // The panel's right and bottom edges count as outside.
    if (! getPanelBounds().contains (event.getPosition()))
        cancel();
}
