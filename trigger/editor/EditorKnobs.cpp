#include "PluginEditor.h"
#include "view/FadeStep.h"

// Knob hover and highlight: both fade once per tick and repaint the knob with
// a margin for its glow. Only the LEVELING knob sets the highlight, by a click.

void NewProjectAudioProcessorEditor::animateKnobHover (AnimatedKnobSlider& knob)
{
    const auto pointedAt = knob.isVisible() && knob.getBounds().contains (tickMousePosition);
    const auto hovered = ! uiScaleCalloutOpen && (pointedAt || knob.isMouseButtonDown());

    if (kestorpad::stepFade (knob.hoverAmount, hovered ? 1.0f : 0.0f, hovered ? 0.12f : 0.06f))
        repaint (knob.getBounds().expanded (scaled (4)));
}

void NewProjectAudioProcessorEditor::animateKnobHighlight (AnimatedKnobSlider& knob)
{
    if (kestorpad::stepFade (knob.highlightAmount, &knob == highlightedKnob ? 1.0f : 0.0f, 0.18f))
        repaint (knob.getBounds().expanded (scaled (4)));
}

void NewProjectAudioProcessorEditor::levelingKnobClicked (AnimatedKnobSlider& knob)
{
    highlightedKnob = highlightedKnob == &knob ? nullptr : &knob;
}
