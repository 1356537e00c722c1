/*
 * Replaces the standard callout drawing with a filled, outlined panel, and reports the border and
 * corner sizes from the same scale.
 */
#include "UiScaleCalloutLookAndFeel.h"
#include "view/EditorScale.h"

namespace kestorpad
{
void UiScaleCalloutLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g,
                                                           const juce::Path& outline, juce::Image&)
{
    const auto s = clampUiScale (scale);
    const auto t = (float) juce::jmax (1, juce::roundToInt (s));
    // Only the bounding rectangle of the outline is used, so its shape is not traced. Half the
    // line width comes off each side below to keep the centred stroke within it.
    const auto bounds = outline.getBounds().getSmallestIntegerContainer().toFloat();
    const juce::Rectangle<float> panel (bounds.getX() + t / 2.0f, bounds.getY() + t / 2.0f,
                                        juce::jmax (0.0f, bounds.getWidth() - t),
                                        juce::jmax (0.0f, bounds.getHeight() - t));
    // Asks the override so that the painted corners match the size reported to the framework.
    const auto corner = getCallOutBoxCornerSize (box);

    g.setColour (juce::Colour (0xff2b2926));
    g.fillRoundedRectangle (panel, corner);
    g.setColour (juce::Colour (0x73d5bf7a));
    g.drawRoundedRectangle (panel, corner, t);
}

int UiScaleCalloutLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return uiScaledInt (scale, 8);
}

float UiScaleCalloutLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    return uiScaledFloat (scale, 10.0f);
}
} // namespace kestorpad
