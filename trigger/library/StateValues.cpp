/*
 * Reads typed values from a restored tree whose properties may be absent, malformed or out of
 * range. Each value goes through its text form, and numbers come back finite or clamped.
 */
#include "StateValues.h"
#include "RegularFile.h"
#include <cmath>
#include <limits>

namespace kestorpad::StateValues
{
int parseInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    // One above the largest int, so that "-2147483648" is reached exactly. Capping at every digit
    // keeps value * 10 within 64 bits: "99999999999" ends as 2147483647, and "-42abc" as -42.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 value = 0;

    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = juce::jmin (limit, value * 10 + (c - '0'));

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), negative ? -value : value);
}

int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    // The fallback covers only an absent property; text without leading digits reads as 0.
    return tree.hasProperty (name) ? parseInt (tree[name].toString()) : fallback;
}

double readReal (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const auto value = tree[name].toString().getDoubleValue();
    return std::isfinite (value) ? value : fallback;
}

float readFloat (const juce::ValueTree& tree, const juce::Identifier& name, float fallback)
{
    // A finite double such as 1e300 becomes infinite as a float, hence the second check.
    const auto value = (float) readReal (tree, name, (double) fallback);
    return std::isfinite (value) ? value : fallback;
}

bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback)
{
    if (! tree.hasProperty (name))
        return fallback;

    const auto text = tree[name].toString().trim();
    // Any nonzero number counts as true, so "2" and "-1" do; "no" gives false.
    return parseInt (text) != 0 || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
}

juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name)
{
    return tree[name].toString();
}

juce::String toRestoredPath (const juce::String& text)
{
    return RegularFile::isUsablePath (text) ? juce::File (text).getFullPathName() : text;
}
} // namespace kestorpad::StateValues
