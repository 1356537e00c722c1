#pragma once

#include "StandaloneHolder.h"

// JUCE's standalone window with the native title bar, without JUCE's "Options"
// button, and with its close button routed through the application's quit guard.
class NativeStandaloneWindow : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;
    ~NativeStandaloneWindow() override;

    void resized() override;
    void closeButtonPressed() override;

    void hideOptionsButton();

    // Switches to the native title bar and sizes the window to its content
    // (as it was before the switch) plus the content border, keeping its position.
    void useNativeTitleBarAroundContent();
};
