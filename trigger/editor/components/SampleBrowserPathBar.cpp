/*
 * Draws the current folder in a rounded bar and reports clicks on it. Setting a new path triggers
 * a repaint, and painting reads the scale afresh, so sizes follow it without being stored.
 */
#include "SampleBrowserPathBar.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"

namespace kestorpad
{
void SampleBrowserPathBar::setPath (const juce::String& pathText)
{
    if (path == pathText)
        return;

    path = pathText;
    repaint();
}

juce::Rectangle<int> SampleBrowserPathBar::getTextArea() const
{
    const auto s = getComponentUiScale (*this);
    const auto side = uiScaledInt (s, 8), rim = uiScaledInt (s, 1);
    return { side, rim, juce::jmax (0, getWidth() - 2 * side), juce::jmax (0, getHeight() - 2 * rim) };
}

void SampleBrowserPathBar::paint (juce::Graphics& g)
{
    const auto s = getComponentUiScale (*this);
    const auto t = (float) juce::jmax (uiScaledInt (s, 1), 1);
    // Half the line width is kept free on each side, because a stroke is centred on its path and
    // would otherwise be cut off at the component's edge.
    const juce::Rectangle<float> bar (t / 2.0f, t / 2.0f, juce::jmax (0.0f, (float) getWidth() - t),
                                      juce::jmax (0.0f, (float) getHeight() - t));

    g.setColour (juce::Colour (0xb805070a));
    g.fillRoundedRectangle (bar, 3.0f * s);
    g.setColour (juce::Colour (0x6bd5bf7a));
    g.drawRoundedRectangle (bar, 3.0f * s, t);

    g.setColour (juce::Colour (0xebf6f1e2));
    g.setFont (makeEditorFont (9.0f * s, false));
    // A long path is squeezed to no less than 72 % of its width on one line before it is
    // shortened.
    g.drawFittedText (path.isEmpty() ? juce::String ("Select folder") : path, getTextArea(),
                      juce::Justification::centredLeft, 1, 0.72f);
}

void SampleBrowserPathBar::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}
} // namespace kestorpad
