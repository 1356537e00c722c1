/*
 * Adapts JUCE's standalone window: it hides the Options button after each layout, passes the close
 * button on to the application as a quit request, and can size the window around its content.
 */
#include "NativeStandaloneWindow.h"

NativeStandaloneWindow::~NativeStandaloneWindow() = default;

void NativeStandaloneWindow::resized()
{
    // The base class lays out its own children first, so the button is hidden after it has
    // finished.
    juce::StandaloneFilterWindow::resized();
    hideOptionsButton();
}

void NativeStandaloneWindow::closeButtonPressed()
{
    // No state is saved here: the program always starts from its defaults.
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void NativeStandaloneWindow::hideOptionsButton()
{
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            if (button->getButtonText() == "Options")
                button->setVisible (false);
}

void NativeStandaloneWindow::fitToContent()
{
    auto* content = getContentComponent();
    // Content without an area would shrink the window to its bare border, so the current size is
    // kept.
    if (content == nullptr || content->getWidth() <= 0 || content->getHeight() <= 0)
        return;

    const auto border = getContentComponentBorder();
    setSize (content->getWidth() + border.getLeftAndRight(), content->getHeight() + border.getTopAndBottom());
}
