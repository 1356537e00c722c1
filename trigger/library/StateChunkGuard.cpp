/*
 * Takes a binary state chunk through three gates before a parser sees it: the header and text
 * bounds, the UTF-8 encoding, then a scan of the markup. The scan builds nothing; it only moves a
 * position forward and counts depth, elements and attributes, stopping at the first violation. The
 * order matters, because the scanner looks at single bytes and relies on the encoding check for
 * multi-byte characters.
 */
#include "StateChunkGuard.h"
#include <cstring>

namespace kestorpad::StateChunkGuard
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;   // "VC2!" little-endian
constexpr size_t headerBytes = 8;

bool isXmlSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/** The characters JUCE's parser accepts in tag and attribute names. */
bool isNameChar (char c) noexcept
{
    // Lead and continuation bytes of multi-byte characters are all 0x80 or above, so such names
    // pass byte by byte.
    return juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) c) || c == '_' || c == '-'
           || c == ':' || c == '.' || (unsigned char) c >= 0x80;
}

/** A character JUCE may produce from a numeric reference and later write out
    again: no zero (it would end the text), no surrogate, nothing past Unicode. */
bool isAcceptableCodePoint (juce::uint64 c) noexcept
{
    return c != 0 && ! (c >= 0xd800 && c <= 0xdfff) && c <= 0x10ffff;
}

/** One forward pass over the markup with explicit counters instead of recursion. */
class MarkupScanner
{
public:
    MarkupScanner (std::string_view textToScan, const Limits& limitsToUse) : text (textToScan), limits (limitsToUse) {}

    bool scan()
    {
        skipSpace();
        if (startsWith ("<?xml") && ! skipDeclaration())
            return false;

        // Space is skipped before the end test, so trailing blanks after the root are accepted.
        while (skipSpace(), pos < text.size())
        {
            if (text[pos] != '<')
                return false;   // character data, or text outside the root element

            const auto ok = startsWith ("</") ? closeElement() : openElement();
            if (! ok)
                return false;
        }

        // Text without any element leaves rootClosed false, and an unclosed root leaves depth
        // above 0; both are refused.
        return rootClosed && depth == 0;
    }

private:
    // Neither the text nor the limits are copied, so both must outlive the scanner.
    std::string_view text;
    const Limits& limits;
    size_t pos = 0;
    int depth = 0, elements = 0, attributes = 0;
    bool rootClosed = false;

    // pos may reach text.size() but must not pass it: substr would throw inside a noexcept
    // function, and the subtraction in startsWithIgnoringCase would wrap.
    bool startsWith (std::string_view prefix) const noexcept { return text.substr (pos, prefix.size()) == prefix; }
    bool startsWithIgnoringCase (std::string_view prefix) const noexcept
    {
        if (text.size() - pos < prefix.size())
            return false;

        for (size_t i = 0; i < prefix.size(); ++i)
            if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) text[pos + i]) != (juce::juce_wchar) prefix[i])
                return false;

        return true;
    }

    bool atEnd() const noexcept { return pos >= text.size(); }
    // The zero returned at the end matches no syntax character, so callers can compare without a
    // bounds check of their own.
    char current() const noexcept { return atEnd() ? '\0' : text[pos]; }

    void skipSpace() noexcept
    {
        while (! atEnd() && isXmlSpace (text[pos]))
            ++pos;
    }

    bool skipDeclaration() noexcept
    {
        const auto end = text.find ("?>", pos);
        if (end == std::string_view::npos)
            return false;
        pos = end + 2;
        return true;
    }

    bool readName() noexcept
    {
        const auto start = pos;
        while (! atEnd() && isNameChar (text[pos]))
            ++pos;
        return pos > start;
    }

    bool closeElement() noexcept
    {
        pos += 2;
        if (depth == 0 || ! readName())
            return false;

        skipSpace();
        if (current() != '>')
            return false;

        ++pos;
        if (--depth == 0)
            rootClosed = true;
        return true;
    }

    bool openElement()
    {
        ++pos;   // '<'; "<!" (DTD, comment, CDATA) and "<?" have no name and fail here
        // Once the root has closed, a second top-level element is refused. The element is counted
        // before its name is read.
        if (rootClosed || ++elements > limits.maxElements || ! readName())
            return false;

        for (int count = 0;; ++count)
        {
            skipSpace();

            if (startsWith ("/>"))
            {
                pos += 2;
                // A self-closing element never raises depth, so it ends the document only when it
                // is the root itself.
                rootClosed = depth == 0;
                return true;
            }

            if (current() == '>')
            {
                ++pos;
                // With maxDepth 32, the 32nd open element passes and the 33rd fails.
                return ++depth <= limits.maxDepth;
            }

            // count holds the attributes already read, so with a limit of 256 the 257th is refused
            // before it is read.
            if (count >= limits.maxAttributesPerElement || ++attributes > limits.maxAttributes || ! readAttribute())
                return false;
        }
    }

    bool readAttribute()
    {
        const auto nameStart = pos;
        if (! readName() || text.substr (nameStart, 7) == "base64:")
            return false;

        skipSpace();
        if (current() != '=')
            return false;
        ++pos;
        skipSpace();

        const auto quote = current();
        if (quote != '"' && quote != '\'')
            return false;

        // Only the opening kind of quote ends the value; the other kind is ordinary content.
        // Running out of text first is a failure.
        for (++pos; ! atEnd(); ++pos)
        {
            if (text[pos] == quote)
            {
                ++pos;
                return true;
            }

            if (text[pos] == '&' && ! readEntity())
                return false;
        }

        return false;
    }

    /** At '&': one of XML's five named entities or a numeric reference; leaves pos on its ';'. */
    bool readEntity() noexcept
    {
        ++pos;
        for (const std::string_view name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (name))
            {
                // Stops on the ';' because the loop in readAttribute steps past it.
                pos += name.size() - 1;
                return true;
            }
        }

        if (current() != '#')
            return false;

        ++pos;
        const bool hex = current() == 'x' || current() == 'X';
        if (hex)
            ++pos;

        juce::uint64 value = 0;
        int digits = 0;

        for (; ! atEnd() && text[pos] != ';'; ++pos, ++digits)
        {
            const auto digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[pos])
                                   : (text[pos] >= '0' && text[pos] <= '9' ? text[pos] - '0' : -1);
            // At most 8 hex or 12 decimal digits, leading zeros included, so value stays below
            // 2^40 and cannot overflow before the range check.
            if (digit < 0 || digits >= (hex ? 8 : 12))
                return false;
            // For "&#x41;" this gives 4, then 4 * 16 + 1 = 65.
            value = value * (hex ? 16u : 10u) + (juce::uint64) digit;
        }

        // The loop also ends when the text runs out, which is refused, as is "&#;" with no digits.
        return ! atEnd() && digits > 0 && isAcceptableCodePoint (value);
    }
};
} // namespace

bool isValidUtf8 (std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (text.data());
    const auto* end = p + text.size();

    while (p < end)
    {
        const auto lead = *p++;
        if (lead < 0x80)
            continue;

        int extra = 0;
        juce::uint32 value = 0, minimum = 0;

        // The lead byte tells how many bytes follow and the smallest value that needs that length.
        // C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9, which is at least 0x80; C0 80 gives 0 and is
        // refused as overlong.
        if ((lead & 0xe0) == 0xc0)      { extra = 1; value = lead & 0x1fu; minimum = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; value = lead & 0x0fu; minimum = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; value = lead & 0x07u; minimum = 0x10000; }
        else return false;

        // Tested before the loop, which would otherwise read past the end of a cut-off character.
        if (end - p < extra)
            return false;

        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3fu);
        }

        p += extra;
        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return false;
    }

    return true;
}

std::string_view extractXmlText (const void* data, int sizeInBytes, const Limits& limits)
{
    // Also refuses negative sizes, which the cast to size_t below would turn into huge ones.
    if (data == nullptr || sizeInBytes <= (int) headerBytes)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);
    const auto claimed = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic || claimed <= 0)
        return {};

    // A chunk of 108 bytes claiming 500 yields 100 bytes of text; one claiming 40 yields 40.
    const auto available = juce::jmin ((size_t) sizeInBytes - headerBytes, (size_t) claimed);
    const auto* start = reinterpret_cast<const char*> (bytes + headerBytes);
    const auto* zero = static_cast<const char*> (std::memchr (start, 0, available));
    const std::string_view text (start, zero != nullptr ? (size_t) (zero - start) : available);

    if (text.empty() || text.size() > limits.maxTextBytes || ! isValidUtf8 (text))
        return {};

    // The view points into the caller's data and is valid only as long as that buffer.
    return text;
}

bool isSafeToParse (std::string_view text, const Limits& limits)
{
    return MarkupScanner (text, limits).scan();
}

std::unique_ptr<juce::XmlElement> parseChunk (const void* data, int sizeInBytes, const Limits& limits)
{
    const auto text = extractXmlText (data, sizeInBytes, limits);

    // Empty text stands for every refusal by extractXmlText.
    if (text.empty() || ! isSafeToParse (text, limits))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
}
} // namespace kestorpad::StateChunkGuard
