/*
 * Fills each line greedily with as many whole words as fit the width, one paragraph at a time.
 */
#include "TextWrapping.h"
#include <cmath>

namespace kestorpad
{
juce::StringArray wrapTextToLines (const juce::String& text, const juce::Font& font, int maxWidth)
{
    juce::StringArray paragraphs, lines;
    paragraphs.addLines (text);

    for (const auto& paragraph : paragraphs)
    {
        juce::StringArray words;
        words.addTokens (paragraph.trim(), " \t", "");
        words.removeEmptyStrings();

        if (words.isEmpty())
        {
            lines.add ({});
            continue;
        }

        juce::String line;

        for (const auto& word : words)
        {
            // Lines are rebuilt from words, so a run of spaces or tabs shrinks to one space.
            const auto candidate = line.isEmpty() ? word : line + " " + word;

            // The first word of a line skips the width test; otherwise a too wide word would add
            // an empty line before itself.
            if (line.isNotEmpty() && std::ceil (font.getStringWidthFloat (candidate)) > (float) maxWidth)
            {
                lines.add (line);
                line = word;
            }
            else
            {
                line = candidate;
            }
        }

        if (line.isNotEmpty())
            lines.add (line);
    }

    return lines;
}
} // namespace kestorpad
