#include "PluginEditor.h"
#include "components/UiScaleCalloutContent.h"

// The UI-scale callout: a box on the desktop under the small corner button
// with the three presets. A chosen preset is applied and saved; every other
// editor of the process follows it on its next tick.

void NewProjectAudioProcessorEditor::uiScaleButtonClicked()
{
    showUiScaleCallout (! uiScaleCalloutOpen);
}

void NewProjectAudioProcessorEditor::showUiScaleCallout (bool show)
{
    if (! show)
    {
        dismissUiScaleCallout();
        uiScaleCalloutClosed();
        return;
    }

    if (uiScaleCalloutOpen)
        return;

    juce::Component::SafePointer<NewProjectAudioProcessorEditor> safeThis (this);

    auto content = std::make_unique<kestorpad::UiScaleCalloutContent> (
        uiScalePreset, getUiScale(),
        [safeThis] (int preset)
        {
            if (auto* editor = safeThis.getComponent())
            {
                editor->setUiScalePreset (juce::jlimit (0, 2, preset), true);
                editor->showUiScaleCallout (false);
            }
        },
        [safeThis]
        {
            if (auto* editor = safeThis.getComponent())
                editor->uiScaleCalloutClosed();
        });

    const auto buttonOnScreen = uiScaleButton.getScreenBounds();
    const juce::Rectangle<int> target (buttonOnScreen.getRight() + scaled (4), buttonOnScreen.getBottom() + scaled (4), 1, 1);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target, nullptr);
    box.setLookAndFeel (&uiScaleCalloutLookAndFeel);
    box.setArrowSize (0.0f);
    box.setDismissalMouseClicksAreAlwaysConsumed (true);

    // The box sized its border with the default look when it was made: place it again with ours.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (target))
        box.updatePosition (target, display->userArea);

    uiScaleCallout = &box;
    uiScaleCalloutOpen = true;
    repaint (uiScaleButton.getBounds().expanded (scaled (4)));
}

void NewProjectAudioProcessorEditor::dismissUiScaleCallout()
{
    // The box deletes itself (and its content) on the message loop after the dismiss command.
    if (auto* box = uiScaleCallout.getComponent())
    {
        box->setLookAndFeel (nullptr);
        box->setVisible (false);
        box->dismiss();
    }
}

void NewProjectAudioProcessorEditor::uiScaleCalloutClosed()
{
    if (uiScaleCalloutOpen)
        uiScaleCallout = nullptr;
    else if (uiScaleCallout == nullptr)
        return;

    uiScaleCalloutOpen = false;
    repaint (uiScaleButton.getBounds().expanded (scaled (4)));
}
