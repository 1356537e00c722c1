#pragma once
// STAND-IN until text wrapping lands.
#include <juce_graphics/juce_graphics.h>
namespace kestorpad
{
inline juce::StringArray wrapTextToLines (const juce::String& text, const juce::Font& font, int maxWidth)
{
    juce::StringArray lines;
    for (auto paragraph : juce::StringArray::fromLines (text))
    {
        juce::StringArray words;
        words.addTokens (paragraph.trim(), " \t", {});
        words.removeEmptyStrings();
        if (words.isEmpty()) { lines.add ({}); continue; }
        juce::String line;
        for (auto& w : words)
        {
            auto candidate = line.isEmpty() ? w : line + " " + w;
            if (line.isNotEmpty() && (int) std::ceil (font.getStringWidthFloat (candidate)) > maxWidth) { lines.add (line); line = w; }
            else line = candidate;
        }
        if (line.isNotEmpty()) lines.add (line);
    }
    return lines;
}
} // namespace kestorpad
