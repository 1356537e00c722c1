#pragma once
#include <juce_graphics/juce_graphics.h>

namespace kestorpad
{
/** Breaks text into lines no wider than maxWidth in the font (widths rounded up
    to whole pixels), for tooltips and status messages. Each line break starts a
    paragraph; a paragraph without words gives one empty line; words are split
    at spaces and tabs and never cut, so a word wider than maxWidth stands alone. */
juce::StringArray wrapTextToLines (const juce::String& text, const juce::Font& font, int maxWidth);
} // namespace kestorpad
