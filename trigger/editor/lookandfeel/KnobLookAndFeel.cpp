/*
 * Paints a rotary slider in layers: track arc, value arc, pointer dot at the value arc's end, then
 * the value box on top. Two amounts from 0 to 1 steer the look: hover raises the opacity and fades
 * the box in, while highlight shifts the colours away from gold. Nothing is kept between paints;
 * the state is read from the slider on each call.
 */
#include "KnobLookAndFeel.h"
#include "components/AnimatedKnobSlider.h"
#include "resources/EmbeddedResources.h"
#include "view/EditorPalette.h"
#include "view/EditorScale.h"
#include "view/ValueMappings.h"

namespace kestorpad
{
namespace
{
// Capped at 255 before the cast, as a larger value would wrap round in eight bits. There is no
// lower cap, so alphaByte must not be negative.
juce::Colour rgbWithAlphaByte (juce::uint32 rgb, float alphaByte)
{
    return juce::Colour (rgb).withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (alphaByte)));
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void drawValueBox (juce::Graphics& g, juce::Slider& slider, juce::Point<float> centre, float c,
                   float hover, float highlight)
{
    const auto text = formatKnobValueText (slider.getTextFromValue (slider.getValue()));
    const juce::Rectangle<float> box (centre.x - 17.0f * c, centre.y - 8.0f * c, 34.0f * c, 16.0f * c);

    const auto outline = EditorPalette::gold.interpolatedWith (juce::Colour (0xff7f3f3f), highlight);
    g.setColour (EditorPalette::withAlphaMultiplied (outline, 0.4f * hover));
    g.drawRoundedRectangle (box, 4.0f * c, (float) juce::jmax (1, juce::roundToInt (c)));

    const auto textColour = EditorPalette::gold.interpolatedWith (juce::Colours::white, highlight);
    g.setColour (EditorPalette::withAlphaMultiplied (textColour, hover));
    g.setFont (makeEditorFont (10.0f * c, false));
    g.drawFittedText (text, box.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}
} // namespace

void KnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    float hover = 1.0f, highlight = 0.0f;

    if (auto* knob = dynamic_cast<AnimatedKnobSlider*> (&slider))
    {
        hover = juce::jlimit (0.0f, 1.0f, knob->hoverAmount);
        highlight = juce::jlimit (0.0f, 1.0f, knob->highlightAmount);
    }

    const auto c = getComponentUiScale (slider);
    // The arcs stay visible at rest: hover 0 gives the track an alpha of 85 * 0.4 = 34 and the
    // value arc 102; hover 1 gives 85 and 255.
    const auto k = 0.4f + 0.6f * hover;

    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (2.0f * c);
    const auto centre = area.getCentre();
    // At scale 1 a 60 by 60 area is reduced to 56 by 56, so the radius is 28 - 6 = 22 and the
    // pointer's 12. The floors at 0 keep tiny areas from giving negative radii.
    const auto radius = juce::jmax (0.0f, juce::jmin (area.getWidth(), area.getHeight()) / 2.0f - 6.0f * c);
    const auto pointerRadius = juce::jmax (0.0f, radius - 10.0f * c);

    const auto track = rgbWithAlphaByte (0xd5bf7a, 85.0f * k).interpolatedWith (rgbWithAlphaByte (0x653a3a, 85.0f * k), highlight);
    const auto value = rgbWithAlphaByte (0xd5bf7a, 255.0f * k).interpolatedWith (rgbWithAlphaByte (0x7f3f3f, 255.0f * k), highlight);

    g.setColour (track);
    strokeArc (g, centre, radius, rotaryStartAngle, rotaryEndAngle, (float) juce::jmax (1, juce::roundToInt (c)));

    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    g.setColour (value);
    strokeArc (g, centre, radius, rotaryStartAngle, angle, (float) juce::jmax (1, juce::roundToInt (2.0f * c)));

    // Arc angles start at twelve o'clock but cos and sin at three o'clock, hence the quarter turn:
    // angle 0 gives (0, -1), straight up.
    const auto pointer = centre.translated (std::cos (angle - juce::MathConstants<float>::halfPi) * pointerRadius,
                                            std::sin (angle - juce::MathConstants<float>::halfPi) * pointerRadius);
    const auto dot = 5.5f * c;
    g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (pointer));

    if (hover > 0.001f)
        drawValueBox (g, slider, centre, c, hover, highlight);
}
} // namespace kestorpad
