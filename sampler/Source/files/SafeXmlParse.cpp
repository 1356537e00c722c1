/*
 * Guards JUCE's XML parser with a flat scan that measures how deeply elements nest, and hands over
 * only text within the caller's limit. The scan keeps just a counter and does not check that tag
 * names match; judging whether the text is well formed is left to the parser. The attribute
 * readers then turn values into numbers that are in range or finite.
 */
#include "SafeXmlParse.h"
#include <cmath>
#include <limits>
#include <string_view>

namespace
{
// Markup characters are ASCII, so the UTF-8 bytes can be scanned directly.
size_t skipPast (std::string_view text, size_t from, std::string_view terminator)
{
    // Without a terminator the rest of the text is skipped, which ends the caller's loop.
    const auto found = text.find (terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// Index just past the '>' that ends the tag opened at `from`; quoted
// attribute values may hold '>' and "/>". Sets selfClosing for "<a/>".
size_t skipTag (std::string_view text, size_t from, bool& selfClosing)
{
    char quote = 0, previous = 0;

    for (auto i = from; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            // previous also follows quoted characters, so in <a b="/"> it is the closing quote and
            // the tag is not taken as self-closing.
            selfClosing = previous == '/';
            return i + 1;
        }

        previous = c;
    }

    selfClosing = true;
    return text.size();
}

bool startsWithAt (std::string_view text, size_t at, std::string_view prefix)
{
    return text.substr (at, prefix.size()) == prefix;
}
} // namespace

int measureXmlNestingDepth (const juce::String& xmlText)
{
    const std::string_view text (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    int depth = 0, deepest = 0;

    // For <a><b/></a>, a raises depth and deepest to 1, b raises only deepest to 2, and the
    // closing tag brings depth back to 0; the result is 2.
    for (auto i = text.find ('<'); i != std::string_view::npos; i = text.find ('<', i))
    {
        // Comments and CDATA must be tested before the plain "<!", which would refuse them as a
        // DOCTYPE.
        if (startsWithAt (text, i, "<!--"))
            i = skipPast (text, i + 4, "-->");
        else if (startsWithAt (text, i, "<![CDATA["))
            i = skipPast (text, i + 9, "]]>");
        else if (startsWithAt (text, i, "<?"))
            i = skipPast (text, i + 2, "?>");
        else if (startsWithAt (text, i, "<!"))
            return std::numeric_limits<int>::max(); // a DOCTYPE: its entities could expand without bound
        else if (startsWithAt (text, i, "</"))
        {
            // Stray closing tags can't push the depth below 0 and so hide later nesting.
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, i + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = skipTag (text, i + 1, selfClosing);
            deepest = juce::jmax (deepest, depth + 1);
            if (! selfClosing)
                ++depth;
        }
    }

    return deepest;
}

std::unique_ptr<juce::XmlElement> parseXmlWithinDepth (const juce::String& text, int maxDepth)
{
    // Measured first, so that text nested too deeply never reaches the parser.
    if (measureXmlNestingDepth (text) > maxDepth)
        return nullptr;

    return juce::parseXML (text);
}

// Reads leading digits after optional whitespace and a minus: "12px" gives 12, while text without
// digits gives 0. The fallback is only for a missing attribute.
int readIntAttribute (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    auto p = element.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    juce::int64 value = 0;
    // One more than the largest int, so that -2147483648 can still be read; the positive value is
    // cut to 2147483647 at the end. Capping at each digit keeps long numbers from overflowing.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = juce::jmin (limit, value * 10 + (c - '0'));

    value = negative ? -value : value;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

double readFiniteDoubleAttribute (const juce::XmlElement& element, const juce::String& name, double fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    const auto value = element.getDoubleAttribute (name, fallback);
    // Infinity and NaN are replaced by the fallback.
    return std::isfinite (value) ? value : fallback;
}
