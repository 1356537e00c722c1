/*
 * Checks the pure functions that turn values into what the editor shows: curves and levels between
 * 0 and 1, knob texts and instance labels. Each test compares results with numbers worked out by
 * hand or with a formula written beside them, and no editor or processor is needed.
 */
#include <gtest/gtest.h>
#include "detection/DetectorMath.h"
#include "view/ValueMappings.h"
#include <cmath>

using namespace kestorpad;

TEST (ValueMappings, VelocityCurveBendsTowardLoudOrQuiet)
{
    struct Case { float value, curve, expected; };
    // The exponent is p = 1 + 4 * |curve|. A positive curve gives 1 - (1 - value)^p and a negative
    // one value^p, so curve 0.5 has p = 3 and 1 - 0.5^3 = 0.875. Without the dead zone around 0,
    // curve 0.00005 would miss 0.5 by about 0.00007, more than the tolerance.
    const Case cases[] = {
        { 0.5f, 1.0f, 0.96875f },      // 1 - 0.5^5
        { 0.5f, -1.0f, 0.03125f },     // 0.5^5
        { 0.5f, 0.00005f, 0.5f },      // too small to bend
        { 0.5f, 0.5f, 0.875f },        // p = 3
        { 0.25f, 3.0f, 1.0f - std::pow (0.75f, 5.0f) },   // curve clamped to 1
        { 1.7f, -0.5f, 1.0f },         // value clamped to 1
        { -0.2f, 0.7f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (applyVelocityCurve (c.value, c.curve), c.expected, 1.0e-6f) << c.value << ", " << c.curve;
}

TEST (ValueMappings, ThresholdRelativeLevelSpansTheThresholdRange)
{
    // The range runs from -46 dB to -8.5 dB, about 0.0050 to 0.3758 as gain. The level is linear
    // in gain, not in decibels: 0.1 gives 0.0950 / 0.3708, about 0.256.
    const auto lowest = std::pow (10.0f, -46.0f / 20.0f), highest = std::pow (10.0f, -8.5f / 20.0f);
    ASSERT_NEAR (std::pow (10.0f, thresholdDetailToDb (1.0f) / 20.0f), lowest, 1.0e-6f);

    EXPECT_FLOAT_EQ (thresholdRelativeLevel (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (thresholdRelativeLevel (lowest), 0.0f);
    EXPECT_NEAR (thresholdRelativeLevel (highest), 1.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (thresholdRelativeLevel (0.9f), 1.0f);
    EXPECT_NEAR (thresholdRelativeLevel (0.1f), (0.1f - lowest) / (highest - lowest), 1.0e-5f);
    EXPECT_FLOAT_EQ (thresholdRelativeLevel (-0.1f), thresholdRelativeLevel (0.1f));   // magnitude
}

TEST (ValueMappings, MeterCurveLiftsQuietLevels)
{
    // Both values fit 1 - exp(-24 * level): 0.05 gives 0.699 and 0.1 gives 0.909. Zero and
    // negative levels give 0.
    EXPECT_NEAR (meterCurve (0.05f), 0.699f, 0.001f);
    EXPECT_NEAR (meterCurve (0.1f), 0.909f, 0.001f);
    EXPECT_FLOAT_EQ (meterCurve (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (meterCurve (-1.0f), 0.0f);
    EXPECT_NEAR (meterCurve (5.0f), 1.0f, 1.0e-6f);
}

TEST (ValueMappings, KnobTextsShowTheirFirstNumberWithOneDecimalAtMost)
{
    struct Case { const char* text; const char* expected; };
    // Only the first number is rewritten: a comma becomes a point, a trailing .0 and a plus sign
    // go, and a negative value that rounds to zero loses its sign. The text around it stays, apart
    // from blanks at both ends. -6.25 is an exact tie in binary, so it rounds to the even digit,
    // -6.2.
    const Case cases[] = {
        { "12.50 ms", "12.5 ms" },
        { "100.0 %", "100 %" },
        { "-0.04 dB", "0 dB" },
        { "1,5 dB", "1.5 dB" },
        { "-inf dB", "-inf dB" },
        { "OFF", "OFF" },
        { "  7  ", "7" },
        { "3.00 to 4.00", "3 to 4.00" },
        { "-6.25 dB", "-6.2 dB" },      // one decimal as printf rounds the binary value
        { "+3.0 dB", "3 dB" },
        { "58Hz", "58Hz" },
        { "20.0kHz", "20kHz" },
        { "1.2.3", "1.2.3" },            // the second separator ends the number
        { "v2.45x", "v2.5x" },
        { "", "" },
        { "   ", "" },
        { "- dB", "- dB" },              // a sign without digits
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatKnobValueText (c.text), juce::String (c.expected)) << "text: '" << c.text << "'";
}

TEST (ValueMappings, InstanceLabelsAreLowerCaseHex)
{
    EXPECT_EQ (instanceIdToLabel (0x1A2B), "INST-1a2b");
    // Six hex digits lose the first one here, while short ids are padded with zeros to four
    // digits, as the next line shows.
    EXPECT_EQ (instanceIdToLabel (0x123456), "INST-23456");
    EXPECT_EQ (instanceIdToLabel (0), "INST-0000");
}
