/*
 * Shapes values for drawing and tidies the number shown in a knob. The numeric mappings clamp
 * their input first, so a value out of range lands on an end of the curve. The text path finds the
 * first number, parses it and puts the shortened form back between the unchanged prefix and
 * suffix.
 */
#include "ValueMappings.h"
#include "detection/DetectorMath.h"
#include <cmath>
#include <cstdio>

namespace kestorpad
{
namespace
{
float thresholdAmplitude (float detail) noexcept
{
    const auto db = thresholdDetailToDb (detail);
    // At -100 dB or below the threshold counts as silence, amplitude 0 instead of 0.00001.
    return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f);
}

bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

/** One decimal, locale-free, without a trailing ".0" and without a minus on zero. */
juce::String oneDecimalWithoutZeroTail (double value)
{
    // Room for any finite double in fixed notation; a host's locale may write a decimal comma.
    char buffer[512];
    std::snprintf (buffer, sizeof (buffer), "%.1f", value);
    auto text = juce::String (buffer).replaceCharacter (',', '.');

    if (text.endsWith (".0"))
        text = text.dropLastCharacters (2);

    // -0.04 prints as "-0.0" and loses its tail, which leaves "-0".
    return text == "-0" ? juce::String ("0") : text;
}
} // namespace

float applyVelocityCurve (float value, float curve) noexcept
{
    const auto v = juce::jlimit (0.0f, 1.0f, value);
    const auto c = juce::jlimit (-1.0f, 1.0f, curve);

    if (std::abs (c) < 1.0e-4f)
        return v;

    // The exponent runs from 1 to 5. For v = 0.5, a curve of 0.5 gives p = 3 and 1 - 0.125 =
    // 0.875; a curve of -0.5 gives 0.125.
    const auto p = 1.0f + 4.0f * std::abs (c);
    return c > 0.0f ? 1.0f - std::pow (1.0f - v, p) : std::pow (v, p);
}

float thresholdRelativeLevel (float level) noexcept
{
    // detail 1 is the lowest threshold, detail 0 the highest.
    static const float lowest = thresholdAmplitude (1.0f);
    static const float highest = thresholdAmplitude (0.0f);

    const auto x = juce::jlimit (0.0f, 1.0f, std::abs (level));
    return juce::jlimit (0.0f, 1.0f, (x - lowest) / juce::jmax (highest - lowest, 1.0e-6f));
}

float meterCurve (float value) noexcept
{
    return juce::jlimit (0.0f, 1.0f, 1.0f - std::exp (-24.0f * juce::jlimit (0.0f, 1.0f, value)));
}

juce::String formatKnobValueText (const juce::String& text)
{
    const auto trimmed = text.trim();
    const auto start = trimmed.indexOfAnyOf ("0123456789+-");

    if (start < 0)
        return trimmed;

    auto end = start;

    if (trimmed[end] == '+' || trimmed[end] == '-')
        ++end;

    bool hasDigit = false, hasSeparator = false;

    // A second separator ends the number: "1.2.3" is read as 1.2, and ".3" stays as suffix.
    for (; end < trimmed.length(); ++end)
    {
        const auto c = trimmed[end];

        if (isDigit (c))
            hasDigit = true;
        else if ((c == '.' || c == ',') && ! hasSeparator)
            hasSeparator = true;
        else
            break;
    }

    if (! hasDigit)
        return trimmed;

    // The sign is parsed with the number and a plus is not printed again: "+3.00 dB" gives "3 dB".
    const auto number = trimmed.substring (start, end).replaceCharacter (',', '.').getDoubleValue();
    return trimmed.substring (0, start) + oneDecimalWithoutZeroTail (number) + trimmed.substring (end);
}
} // namespace kestorpad
