#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestorpad
{
/** The editor's own tooltip: a small opaque box of wrapped text that never
    takes the mouse. The editor places it, sets its text and its UI scale, and
    shows or hides it. Message thread only. */
class TooltipBubble : public juce::Component
{
public:
    TooltipBubble();

    /** Stores the text and repaints when it differs from the current one. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** The UI scale the bubble draws at (clamped to 1..2 when drawing). */
    void setScale (float newScale);
    float getScale() const noexcept { return scale; }

    void paint (juce::Graphics&) override;

private:
    float scale = 1.0f;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipBubble)
};
} // namespace kestorpad
