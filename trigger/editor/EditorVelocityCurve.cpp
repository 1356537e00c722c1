#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorScale.h"
#include "view/ValueMappings.h"

// The velocity-curve panel: the curve of "velocityCurve" from a hit's strength
// to its velocity, and the control for it. A vertical drag reshapes the curve
// inside one change gesture; a double-click resets it to the straight line.
// The tick repaints the panel when the value moves, whoever moved it.

namespace
{
const juce::Colour panelFill { 0x18000000 };
const juce::Colour panelBorder { 0xff2b4f63 };
const juce::Colour captionColour { 0xcc86c1d9 };
const juce::Colour baselineColour { 0xff1f2630 };
const juce::Colour glowColour { 0x7386c1d9 };   // 0xff86c1d9 at alpha 115
const juce::Colour curveColour { 0xf286c1d9 };

constexpr int curveSegments = 80;
} // namespace

void NewProjectAudioProcessorEditor::paintVelocityCurve (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() < 1 || area.getHeight() < 1 || ! g.clipRegionIntersects (area))
        return;

    const auto c = kestorpad::clampUiScale (getUiScale());
    const auto line = (float) juce::jmax (1, juce::roundToInt (c));
    const auto panel = area.toFloat();

    g.setColour (panelFill);
    g.fillRoundedRectangle (panel, 3.0f * c);
    g.setColour (panelBorder);
    g.drawRoundedRectangle (panel, 3.0f * c, line);

    const auto captionHeight = juce::jmin (area.getHeight(), juce::roundToInt (8.0f * c));
    g.setColour (captionColour);
    g.setFont (kestorpad::makeEditorFont (8.0f * c, false));
    g.drawFittedText ("VEL CURVE", area.withHeight (captionHeight), juce::Justification::centred, 1);

    // The plot: inset from the sides, below the caption, with a little more room on top.
    const auto insetX = juce::roundToInt (8.0f * c);
    const auto insetY = juce::roundToInt (7.0f * c);
    const auto left = (float) (area.getX() + insetX);
    const auto width = (float) juce::jmax (0, area.getWidth() - 2 * insetX);
    const auto boxHeight = juce::jmax (0, area.getHeight() - captionHeight - 2 * insetY);
    const auto topInset = juce::jmin (boxHeight, juce::roundToInt (4.0f * c));
    const auto top = (float) (area.getY() + captionHeight + insetY + topInset);
    const auto height = (float) (boxHeight - topInset);
    const auto bottom = top + height;

    g.setColour (baselineColour);
    g.drawLine (left, std::round (bottom), left + width, std::round (bottom), line);

    const auto k = juce::jlimit (-1.0f, 1.0f, velocityCurveValue->load());
    juce::Path curve;
    curve.preallocateSpace (3 * (curveSegments + 1));
    for (int i = 0; i <= curveSegments; ++i)
    {
        const auto t = (float) i / (float) curveSegments;
        const juce::Point<float> point (left + t * width, bottom - kestorpad::applyVelocityCurve (t, k) * height);
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    juce::DropShadow (glowColour, juce::roundToInt (3.0f * c), {}).drawForPath (g, curve);
    g.setColour (curveColour);
    g.strokePath (curve, juce::PathStrokeType ((float) juce::jmax (1, juce::roundToInt (1.8f * c)),
                                               juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void NewProjectAudioProcessorEditor::velocityCurvePressed (const juce::MouseEvent& event)
{
    auto* curve = findPanelParameter (ParameterIds::velocityCurve);

    if (event.getNumberOfClicks() >= 2)
    {
        // The first click of a double-click opened and closed its own gesture without a change.
        velocityCurveDragActive = false;
        if (curve != nullptr)
            setParameterInGesture (*curve, curve->convertTo0to1 (0.0f));
        repaint (velocityCurveArea.expanded (scaled (4)));
        return;
    }

    velocityCurveDragActive = true;
    velocityCurveDragStart = event.position;
    velocityCurveDragStartValue = curve != nullptr ? juce::jlimit (-1.0f, 1.0f, velocityCurveValue->load()) : 0.0f;

    if (curve != nullptr)
        curve->beginChangeGesture();
}

void NewProjectAudioProcessorEditor::velocityCurveDragged (const juce::MouseEvent& event)
{
    if (! velocityCurveDragActive || velocityCurveArea.getWidth() <= 0 || velocityCurveArea.getHeight() <= 0)
        return;

    // Up by the panel's height raises the value by 2, the whole range; the tick repaints.
    const auto k = juce::jlimit (-1.0f, 1.0f, velocityCurveDragStartValue
                                                  + 2.0f * (velocityCurveDragStart.y - event.position.y)
                                                        / (float) juce::jmax (1, velocityCurveArea.getHeight()));

    if (auto* curve = findPanelParameter (ParameterIds::velocityCurve))
        curve->setValueNotifyingHost (curve->convertTo0to1 (k));
}

void NewProjectAudioProcessorEditor::velocityCurveReleased()
{
    if (! velocityCurveDragActive)
        return;

    velocityCurveDragActive = false;

    if (auto* curve = findPanelParameter (ParameterIds::velocityCurve))
        curve->endChangeGesture();
}
