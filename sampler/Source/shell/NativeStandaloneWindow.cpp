#include "NativeStandaloneWindow.h"

NativeStandaloneWindow::~NativeStandaloneWindow() = default;

void NativeStandaloneWindow::resized()
{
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

void NativeStandaloneWindow::useNativeTitleBarAroundContent()
{
    // The switch re-lays the content into the old outer size, so measure first.
    auto* content = getContentComponent();
    const auto contentSize = content != nullptr ? content->getBounds() : juce::Rectangle<int>();

    setUsingNativeTitleBar (true);

    if (contentSize.getWidth() <= 0 || contentSize.getHeight() <= 0)
        return;

    const auto border = getContentComponentBorder();
    setSize (contentSize.getWidth() + border.getLeftAndRight(), contentSize.getHeight() + border.getTopAndBottom());
}
