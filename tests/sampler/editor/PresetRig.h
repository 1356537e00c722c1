#pragma once
#include "EditorRig.h"
#include "ScratchFolder.h"

// Made before the editor rig: HOME in a scratch folder and the next processor
// built as the standalone program's, so the editor has its presets.
struct StandaloneHome
{
    StandaloneHome()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    }

    ScratchFolder home { true };
};

// The standalone editor with its user presets, in a scratch HOME. There is no
// audio device (no standalone holder): presets carry a bare "AUDIO_SETUP"
// and every routed slot counts as unavailable when a preset loads.
class PresetRig : private StandaloneHome, public EditorRig
{
protected:
    PresetRig() { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }

    juce::File presetsFile() const { return home.settingsFolder().getChildFile ("UserPresets.xml"); }

    // A new editor on the same processor, as the next run of the program builds one.
    void reopenEditor()
    {
        editorHolder.reset();
        editorHolder.reset (processor().createEditorIfNeeded());
        editor().setClockForTesting ([this] { return nowMs; });
    }

    juce::String label() { return Access::presetButton (editor()).getButtonText(); }

    std::vector<juce::String> presetNames()
    {
        std::vector<juce::String> names;
        for (const auto& preset : Access::userPresets (editor()))
            names.push_back (preset.name);
        return names;
    }

    static std::vector<juce::String> buttonTexts (juce::Component* dialog) { return buttonTextsOf (dialog); }

    static void press (juce::Component* dialog, const juce::String& text)
    {
        auto* button = buttonNamed (dialog, text);
        ASSERT_NE (button, nullptr) << text;
        button->triggerClick();
        runPendingMessages();
    }
};
