#pragma once
#include <juce_core/juce_core.h>
#include <memory>
#include <string_view>

namespace kestorpad
{
/** Turns the bytes a host hands back as plug-in state into an XML element, or
    refuses them. Anyone can edit a saved project, so every check runs before
    JUCE's parser sees the text: that parser recurses once per nested element,
    expands DTD entities (and follows external ones), and its value trees pool
    every attribute name process-wide. A refused chunk gives nullptr and the
    caller changes nothing. */
namespace StateChunkGuard
{
/** Bounds far above what the plug-in ever writes (about 530 elements of at
    most 15 attributes) and far below what could stall or exhaust the host. */
struct Limits
{
    size_t maxTextBytes = 16u << 20;
    int maxDepth = 32;
    int maxElements = 4096;
    int maxAttributesPerElement = 256;
    int maxAttributes = 16384;
};

/** The XML text of JUCE's binary form ("VC2!", a signed little-endian length,
    UTF-8 text): min(size - 8, length) bytes, ending early at a zero byte.
    Empty when the form, the length, the size cap or the UTF-8 is wrong. */
std::string_view extractXmlText (const void* data, int sizeInBytes, const Limits& limits = {});

/** True when the text is one XML element (after an optional declaration) with
    no DTD, comment, CDATA, processing instruction or character data, nesting
    and counts within the limits, entity references that JUCE resolves to a
    valid character, and no "base64:" attribute name (JUCE would turn it into
    binary data under a shortened, possibly empty name). */
bool isSafeToParse (std::string_view text, const Limits& limits = {});

/** Strictly valid UTF-8: no overlong forms, surrogates or values past U+10FFFF. */
bool isValidUtf8 (std::string_view text) noexcept;

/** extractXmlText, isSafeToParse, then JUCE's parser; nullptr on any failure. */
std::unique_ptr<juce::XmlElement> parseChunk (const void* data, int sizeInBytes, const Limits& limits = {});
} // namespace StateChunkGuard
} // namespace kestorpad
