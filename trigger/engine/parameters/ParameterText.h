#pragma once
#include <juce_core/juce_core.h>

// Value-to-text and text-to-value conversions of the plug-in's parameters.
// The host calls them for its parameter display and typed input; the editor
// uses the same texts. Pure functions, callable from any thread.

namespace ParameterText
{
/** At most six significant digits, no trailing zeros, no trailing point. */
juce::String generalForm (double value);

/** One digit after the point, the magnitude rounded half away from zero. */
juce::String oneDecimal (double value);

juce::String detailToText (float value);              // 0.5 -> "50"
juce::String sensitivityToText (float value);         // 0.4 -> "50"
juce::String millisecondsToText (float value);        // 15 -> "15 ms"
juce::String fractionToPercentText (float value);     // 0.333 -> "33.3 %"
juce::String decibelsToText (float value);            // -6 -> "-6.0 dB"
juce::String millisecondsOneDecimalToText (float value);  // 14 -> "14.0 ms"
juce::String curveToText (float value);               // -0.35 -> "-35"
juce::String hertzToText (float value);               // 58 -> "58Hz"
juce::String kilohertzToText (float value);           // 20000 -> "20.0kHz"

/** The framework's reading of a number: a leading decimal number, the rest ignored, 0 without one. */
double readNumber (const juce::String& text);

float detailFromText (const juce::String& text);      // "75", "75%", "-19 dB"
float sensitivityFromText (const juce::String& text); // "50 %" -> 0.4
float numberFromText (const juce::String& text);
float percentFromText (const juce::String& text);     // 0..1
float curveFromText (const juce::String& text);       // -1..1
float highPassFromText (const juce::String& text);    // 20..2000
float lowPassFromText (const juce::String& text);     // "12 kHz" -> 12000, 1000..20000
float linkWindowFromText (const juce::String& text);  // 2..40
} // namespace ParameterText
