/*
 * Opens the audio settings panel, or brings the open one to the front, so settingsPanel holds one
 * at a time. The about overlay is put away first.
 */
#include "PluginEditor.h"
#include "MinimalAudioSettingsComponent.h"
#include "StandaloneHolder.h"

using Editor = TovaruautosamplerAudioProcessorEditor;

void Editor::openSettings()
{
    if (settingsPanel != nullptr)
    {
        bringDialogToFront (*settingsPanel);
        return;
    }

    // There is no holder when running inside a plugin host, and the call then does nothing.
    if (auto* holder = juce::StandalonePluginHolder::getInstance())
        openSettingsPanel (*holder);
}

void Editor::openSettingsPanel (juce::StandalonePluginHolder& holder)
{
    if (aboutOpen)
    {
        aboutOpen = false;
        aboutOverlay.repaint();
    }
    aboutAlpha = 0.0f;
    aboutOverlay.setVisible (false);

    // The panel's OK and Cancel ask for this from inside their clicks.
    auto onClose = [safeEditor = juce::Component::SafePointer<Editor> (this)]
    {
        // Resetting the panel at once would delete the button whose click is still running. The
        // SafePointer covers an editor that is gone before the posted call runs.
        juce::MessageManager::callAsync ([safeEditor]
        {
            if (auto* editor = safeEditor.getComponent())
            {
                editor->settingsPanel.reset();
                editor->repaint();
            }
        });
    };

    settingsPanel = std::make_unique<zolvadeck::MinimalAudioSettingsComponent> (holder, audioProcessor, std::move (onClose));
    showDialog (*settingsPanel);
}
