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

    juce::File presetsFile() const { return home.child (".config/Zolvadeck/UserPresets.xml"); }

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

    // A dialog's visible buttons, left to right.
    static std::vector<juce::TextButton*> buttonsOf (juce::Component* dialog)
    {
        std::vector<juce::TextButton*> buttons;
        if (dialog != nullptr)
            for (auto* child : dialog->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->isVisible())
                    buttons.push_back (button);
        std::sort (buttons.begin(), buttons.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
        return buttons;
    }

    static std::vector<juce::String> buttonTexts (juce::Component* dialog)
    {
        std::vector<juce::String> texts;
        for (auto* button : buttonsOf (dialog))
            texts.push_back (button->getButtonText());
        return texts;
    }

    static void press (juce::Component* dialog, const juce::String& text)
    {
        for (auto* button : buttonsOf (dialog))
            if (button->getButtonText() == text)
            {
                button->triggerClick();
                runPendingMessages();
                return;
            }
        ADD_FAILURE() << "no button " << text;
    }
};
