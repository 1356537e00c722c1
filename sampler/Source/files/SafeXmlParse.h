#pragma once

#include <juce_core/juce_core.h>

// JUCE's XML parser recurses once per nested element, so a hostile document
// can overflow the stack. This measures the nesting first and parses only
// documents whose elements nest at most maxDepth deep. A DOCTYPE counts as
// too deep: JUCE expands its entities recursively.
int measureXmlNestingDepth (const juce::String& text);
std::unique_ptr<juce::XmlElement> parseXmlWithinDepth (const juce::String& text, int maxDepth);

// An integer attribute as JUCE reads it (leading blanks, an optional minus,
// the leading digits), but saturated at the int range instead of wrapping.
int readIntAttribute (const juce::XmlElement&, const juce::String& name, int fallback);

// A number attribute; non-finite values ("nan", "inf", "1e309") give fallback.
double readFiniteDoubleAttribute (const juce::XmlElement&, const juce::String& name, double fallback);
