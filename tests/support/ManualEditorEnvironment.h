#pragma once
#include "EditorEnvironment.h"

/** Kestorpad's editor environment driven by hand: time, mouse and modifier
    keys are what the test sets, and a file chooser opens nowhere: the test
    reads what it was opened with and answers it with choose(). So a test runs
    editor ticks without waiting and without a display. Include it only where
    Kestorpad's headers are seen. */
class ManualEditorEnvironment : public kestorpad::EditorEnvironment
{
public:
    double getMillisecondCounterHiRes() const override { return nowMs; }
    kestorpad::PointerState readPointer() const override
    {
        ++pointerReads;
        return { mouse, modifiers };
    }

    std::unique_ptr<juce::FileChooser> launchFileChooser (const kestorpad::FileChooserRequest& request,
                                                          std::function<void (const juce::File&)> onChosen) override
    {
        ++choosersOpened;
        chooserRequest = request;
        pendingChoice = std::move (onChosen);
        return {};
    }

    /** File jobs finish before the call that started them returns, unless a test sets a grace
        (0: the result lands only at a tick after the job ended). */
    int getFileJobGraceMs() const override { return fileJobGraceMs; }

    /** Answers the open chooser as a user would (File() cancels); false when none is open. */
    bool choose (const juce::File& file)
    {
        if (pendingChoice == nullptr)
            return false;

        const auto answer = std::move (pendingChoice);
        pendingChoice = nullptr;
        answer (file);
        return true;
    }

    double nowMs = 1000.0;
    juce::Point<float> mouse { -100000.0f, -100000.0f };   // far from any editor
    juce::ModifierKeys modifiers;
    mutable int pointerReads = 0;                           // how often the editor asked

    int fileJobGraceMs = -1;

    int choosersOpened = 0;
    kestorpad::FileChooserRequest chooserRequest;           // what the last chooser was opened with
    std::function<void (const juce::File&)> pendingChoice;
};
