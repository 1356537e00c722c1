/*
 * Sets up the Live Mode button and works out where its symbol goes.
 */
#include "LiveModeDrawableButton.h"

namespace kestorpad
{
LiveModeDrawableButton::LiveModeDrawableButton()
    : juce::DrawableButton ("Live Mode", juce::DrawableButton::ImageOnButtonBackground)
{
    setEdgeIndent (3);
}

LiveModeDrawableButton::~LiveModeDrawableButton() = default;

juce::Rectangle<float> LiveModeDrawableButton::getImageBounds() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // A 40 x 30 button gets an inset of 5.4, leaving 29.2 x 19.2 for the symbol.
    const auto inset = juce::jmax (2.0f, 0.18f * juce::jmin (w, h));
    return { inset, inset, juce::jmax (0.0f, w - 2.0f * inset), juce::jmax (0.0f, h - 2.0f * inset) };
}
} // namespace kestorpad
