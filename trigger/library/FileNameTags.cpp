#include "FileNameTags.h"
#include <algorithm>
#include <climits>
#include <vector>

namespace kestorpad::FileNameTags
{
namespace
{
using Text = std::vector<juce::juce_wchar>;

// ASCII only: a letter outside ASCII is neither a digit nor part of a word here,
// whatever locale the host process has set.
bool isDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }
bool isLetter (juce::juce_wchar c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlphanumeric (juce::juce_wchar c) noexcept { return isDigit (c) || isLetter (c); }
juce::juce_wchar toLowerAscii (juce::juce_wchar c) noexcept { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

Text toLowerText (const juce::String& text)
{
    Text result;
    result.reserve ((size_t) text.length());
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result.push_back (toLowerAscii (p.getAndAdvance()));
    return result;
}

bool matchesAt (const Text& text, const Text& key, size_t position) noexcept
{
    if (position + key.size() > text.size())
        return false;
    return std::equal (key.begin(), key.end(), text.begin() + (std::ptrdiff_t) position);
}

/** Decimal value of the digits in [begin, end), saturating instead of overflowing. */
int saturatingDecimal (const Text& text, size_t begin, size_t end) noexcept
{
    long long value = 0;
    for (auto i = begin; i < end; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value >= INT_MAX)
            return INT_MAX;
    }
    return (int) value;
}

/** The tag number of the key occurrence at position, or -1 when the occurrence is rejected. */
int readOccurrence (const Text& text, const Text& key, size_t position) noexcept
{
    // One-letter keys such as "_v" carry their own separator; word keys must start a word.
    if (position > 0 && isAlphanumeric (key.front()) && isAlphanumeric (text[position - 1]))
        return -1;

    auto i = position + key.size();
    while (i < text.size() && ! isAlphanumeric (text[i]))
        ++i;
    if (i == text.size())
        return -1;

    const auto digitsBegin = i;
    while (i < text.size() && isDigit (text[i]))
        ++i;

    // One trailing letter a..h may follow the number (a mic or articulation suffix), nothing longer.
    if (i < text.size() && isAlphanumeric (text[i]))
    {
        const bool suffixLetter = text[i] >= 'a' && text[i] <= 'h';
        const bool endsThere = i + 1 == text.size() || ! isAlphanumeric (text[i + 1]);
        if (! (suffixLetter && endsThere))
            return -1;
    }
    return saturatingDecimal (text, digitsBegin, i);
}

int lastSeparator (const juce::String& path) noexcept
{
    return juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
}
} // namespace

const juce::StringArray& velocityKeys()
{
    static const juce::StringArray keys { "velocity", "vel", "_v", "-v", " v" };
    return keys;
}

const juce::StringArray& roundRobinKeys()
{
    static const juce::StringArray keys { "roundrobin", "round_robin", "round-robin", "rr", "_r", "-r", " r" };
    return keys;
}

int parseTagNumber (const juce::String& text, const juce::StringArray& keys)
{
    const auto lower = toLowerText (text);

    for (const auto& keyText : keys)
    {
        const auto key = toLowerText (keyText);
        if (key.empty())
            continue;

        for (size_t position = 0; position + key.size() <= lower.size(); ++position)
        {
            if (! matchesAt (lower, key, position))
                continue;
            const auto number = readOccurrence (lower, key, position);
            if (number >= 0)
                return number;
        }
    }
    return -1;
}

juce::String fileName (const juce::String& path)
{
    return path.substring (lastSeparator (path) + 1);
}

juce::String fileStem (const juce::String& path)
{
    const auto name = fileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

Tags readTags (const juce::String& path)
{
    const auto stem = fileStem (path);
    Tags tags;
    tags.velocity = parseTagNumber (stem, velocityKeys());
    tags.roundRobin = juce::jmax (0, parseTagNumber (stem, roundRobinKeys()));
    return tags;
}
} // namespace kestorpad::FileNameTags
