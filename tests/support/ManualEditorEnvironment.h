#pragma once
#include "EditorEnvironment.h"

/** Kestorpad's editor environment driven by hand: time, mouse and modifier
    keys are what the test sets, so a test runs editor ticks without waiting
    and without a display. Include it only where Kestorpad's headers are seen. */
class ManualEditorEnvironment : public kestorpad::EditorEnvironment
{
public:
    double getMillisecondCounterHiRes() const override { return nowMs; }
    juce::Point<float> getMouseScreenPosition() const override { return mouse; }
    juce::ModifierKeys getCurrentModifiersRealtime() const override { return modifiers; }

    double nowMs = 1000.0;
    juce::Point<float> mouse { -100000.0f, -100000.0f };   // far from any editor
    juce::ModifierKeys modifiers;
};
