/*
 * Pins the arithmetic that turns base sizes into pixels: the scale is first held between 1 and 2,
 * then multiplied in, and whole-pixel results are rounded. A component carries its scale in a
 * property, read back under the same limits.
 */
#include "EditorTestSupport.h"
#include "view/EditorScale.h"

using namespace kestorpad;

TEST (EditorScale, ScaledSizesRoundHalvesToEvenWithinTheScaleRange)
{
    struct Case { float scale; int value; int expected; };
    // 3 and 23 tell the rounding rule apart: 4.5 and 34.5 would become 5 and 35 if halves went up.
    const Case cases[] = {
        { 1.5f, 3, 4 },       // 4.5 rounds to even
        { 1.5f, 23, 34 },     // a header button's height
        { 1.5f, 73, 110 },    // 109.5 rounds to even
        { 1.5f, 9, 14 },      // 13.5
        { 0.5f, 10, 10 },     // below 1 counts as 1
        { 3.0f, 10, 20 },     // above 2 counts as 2
        { 2.0f, 7, 14 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (uiScaledInt (c.scale, c.value), c.expected) << c.scale << " x " << c.value;

    EXPECT_FLOAT_EQ (uiScaledFloat (1.5f, 3.0f), 4.5f);
    EXPECT_FLOAT_EQ (uiScaledFloat (0.25f, 3.0f), 3.0f);
    // 0.3 would round to 0, so a stroke keeps at least one pixel.
    EXPECT_FLOAT_EQ (uiScaledStroke (1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ (uiScaledStroke (1.5f, 1.4f), 2.0f);   // 2.1
    EXPECT_FLOAT_EQ (uiScaledStroke (2.0f, 1.25f), 2.0f);  // 2.5 to even

    EXPECT_FLOAT_EQ (uiScaleForPreset (0), 1.0f);
    EXPECT_FLOAT_EQ (uiScaleForPreset (1), 1.5f);
    EXPECT_FLOAT_EQ (uiScaleForPreset (2), 2.0f);
    // Presets outside 0 to 2 fall back to scale 1.
    EXPECT_FLOAT_EQ (uiScaleForPreset (7), 1.0f);
    EXPECT_FLOAT_EQ (uiScaleForPreset (-1), 1.0f);
}

TEST (EditorScale, AComponentsScaleComesFromItsPropertyClamped)
{
    juce::Component component;
    EXPECT_FLOAT_EQ (getComponentUiScale (component), 1.0f);

    component.getProperties().set ("uiScale", 1.5);
    EXPECT_FLOAT_EQ (getComponentUiScale (component), 1.5f);

    // An int this time: the property is read as a number either way.
    component.getProperties().set ("uiScale", 3);
    EXPECT_FLOAT_EQ (getComponentUiScale (component), 2.0f);

    component.getProperties().set ("uiScale", 0.5);
    EXPECT_FLOAT_EQ (getComponentUiScale (component), 1.0f);
}
