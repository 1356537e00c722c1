/*
 * Turns parameter values into display text and typed text back into values. To-text functions
 * scale, round and add a unit where there is one; from-text functions strip or ignore the unit,
 * read the leading number, scale it and clamp it, except numberFromText, which leaves limits to
 * the caller. Text without a number reads as 0 and meets the same clamp, so for the low-pass it
 * gives 1000.
 */
#include "ParameterText.h"
#include "detection/DetectorMath.h"
#include <cmath>

namespace ParameterText
{
namespace
{
float limited (double value, double low, double high)
{
    return (float) juce::jlimit (low, high, value);
}

/** Lower-cased, trimmed text with one trailing "%" removed. */
juce::String withoutPercentSign (const juce::String& text)
{
    auto t = text.toLowerCase().trim();
    if (t.endsWithChar ('%'))
        t = t.dropLastCharacters (1).trim();
    return t;
}
} // namespace

juce::String generalForm (double value)
{
    char text[48];
    // Six significant digits hide float noise: a product such as 33.299999 still prints as 33.3.
    std::snprintf (text, sizeof (text), "%.6g", value);
    return text;
}

juce::String oneDecimal (double value)
{
    // Rounding before printing settles exact halves: 0.25 becomes 2.5, then 3, and prints as 0.3,
    // where %.1f alone can give 0.2. The sign is added separately, so -0.04 prints as -0.0.
    const auto magnitude = std::round (std::abs (value) * 10.0) / 10.0;
    char text[48];
    std::snprintf (text, sizeof (text), "%s%.1f", std::signbit (value) ? "-" : "", magnitude);
    return text;
}

juce::String detailToText (float value)             { return generalForm (limited (value * 100.0f, 0.0, 100.0)); }
juce::String sensitivityToText (float value)        { return generalForm (limited (value / 0.8f * 100.0f, 0.0, 100.0)); }
juce::String millisecondsToText (float value)       { return generalForm (value) + " ms"; }
juce::String fractionToPercentText (float value)    { return generalForm (value * 100.0f) + " %"; }
juce::String decibelsToText (float value)           { return oneDecimal (value) + " dB"; }
juce::String millisecondsOneDecimalToText (float value) { return oneDecimal (value) + " ms"; }
juce::String curveToText (float value)              { return juce::String ((int) std::nearbyint (value * 100.0f)); }
juce::String hertzToText (float value)              { return juce::String ((int) std::nearbyint (value)) + "Hz"; }
juce::String kilohertzToText (float value)          { return oneDecimal (value / 1000.0f) + "kHz"; }

double readNumber (const juce::String& text)
{
    return text.getDoubleValue();
}

float detailFromText (const juce::String& text)
{
    const auto t = withoutPercentSign (text);

    // The dB form must be caught first: read as a percentage, "-19 dB" would become -0.19 and
    // clamp to 0.
    if (t.endsWith ("db"))
        return thresholdDbToDetail (limited (readNumber (t.dropLastCharacters (2).trim()), -46.0, -8.5));

    return limited (readNumber (t) * 0.01, 0.0, 1.0);
}

float sensitivityFromText (const juce::String& text)
{
    return limited (readNumber (withoutPercentSign (text)) * 0.01 * 0.8, 0.0, 0.8);
}

float numberFromText (const juce::String& text)  { return (float) readNumber (text); }
// The percent sign needs no stripping because readNumber ignores what follows the number: "33.3 %"
// gives 0.333.
float percentFromText (const juce::String& text) { return limited (readNumber (text) * 0.01, 0.0, 1.0); }
float curveFromText (const juce::String& text)   { return limited (readNumber (text) * 0.01, -1.0, 1.0); }
float highPassFromText (const juce::String& text) { return limited (readNumber (text), 20.0, 2000.0); }
float linkWindowFromText (const juce::String& text) { return limited (readNumber (text), 2.0, 40.0); }

float lowPassFromText (const juce::String& text)
{
    const auto t = text.toLowerCase().trim();

    // Only a kHz ending scales by 1000; a plain "12" counts as hertz and clamps to 1000.
    if (t.endsWith ("khz"))
        return limited (readNumber (t.dropLastCharacters (3).trim()) * 1000.0, 1000.0, 20000.0);

    return limited (readNumber (t), 1000.0, 20000.0);
}
} // namespace ParameterText
