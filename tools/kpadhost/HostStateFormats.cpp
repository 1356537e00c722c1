/*
 * Converts between a plug-in's raw state chunk and what a host stores for it: binary XML for VST3,
 * Turtle text for LV2. The readers locate the base64 text and decode it into the caller's block;
 * for VST3 the wrapper's trailer is then cut off. The LV2 writer edits the state the live plug-in
 * reports, while the VST3 writer builds a new document.
 */
#include "HostStateFormats.h"

namespace kpadhost
{
namespace
{
constexpr const char* vst3PrivateDataMagic = "JUCEPrivateData";

/** Where the base64 text of the state string sits in an LV2 state: the literal that follows the
    plug-in's "...:StateString>" key. */
juce::Range<int> stateStringLiteral (const juce::String& turtle)
{
    const auto key = turtle.indexOf (":StateString>");

    if (key < 0)
        return {};

    const auto open = turtle.indexOfChar (key, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');

    if (close < 0)
        return {};

    // Both quotes are left out, so an empty literal gives an empty range, which callers treat like
    // a missing key.
    return { open + 1, close };
}

/** The VST3 wrapper appends its private data, its size (64 bits) and a magic text. */
void dropVst3PrivateData (juce::MemoryBlock& chunk)
{
    const auto magicSize = std::strlen (vst3PrivateDataMagic);

    // A shorter chunk has no room for the magic text and the size field, and the offsets below
    // would point before its start.
    if (chunk.getSize() < magicSize + sizeof (juce::uint64))
        return;

    const auto* bytes = static_cast<const char*> (chunk.getData());
    const auto end = chunk.getSize();

    if (std::memcmp (bytes + end - magicSize, vst3PrivateDataMagic, magicSize) != 0)
        return;

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, bytes + end - magicSize - sizeof (juce::uint64), sizeof (privateSize));
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
    // The magic text is 15 bytes and the size field 8: with 10 bytes of private data, 33 bytes go
    // and a chunk of 133 keeps 100.
    const auto trailer = privateSize + magicSize + sizeof (juce::uint64);

    if (trailer <= end)
        chunk.setSize (end - (size_t) trailer);
}
} // namespace

bool pluginChunkFromVst3State (const juce::MemoryBlock& hostState, juce::MemoryBlock& chunk)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    const auto* component = xml != nullptr && xml->hasTagName ("VST3PluginState") ? xml->getChildByName ("IComponent")
                                                                                    : nullptr;

    if (component == nullptr)
        return false;

    // Cleared only once the container is recognised, so a state of another kind leaves the
    // caller's chunk as it was.
    chunk.reset();

    if (! chunk.fromBase64Encoding (component->getAllSubText().trim()))
        return false;

    dropVst3PrivateData (chunk);
    return true;
}

bool pluginChunkFromLv2State (const juce::MemoryBlock& hostState, juce::MemoryBlock& chunk)
{
    const auto turtle = hostState.toString();
    const auto literal = stateStringLiteral (turtle);

    if (literal.isEmpty())
        return false;

    chunk.reset();
    return chunk.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd()));
}

juce::MemoryBlock lv2StateWithPluginChunk (juce::AudioProcessor& lv2Plugin, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock current;
    lv2Plugin.getStateInformation (current);
    const auto turtle = current.toString();
    const auto literal = stateStringLiteral (turtle);

    if (literal.isEmpty())
        return {};

    // JUCE's base64 text contains no quotes or backslashes, so it needs no escaping inside the
    // Turtle literal.
    const auto replaced = turtle.replaceSection (literal.getStart(), literal.getLength(), chunk.toBase64Encoding());
    return { replaced.toRawUTF8(), replaced.getNumBytesAsUTF8() };
}

juce::MemoryBlock vst3StateWithPluginChunk (const juce::MemoryBlock& chunk)
{
    juce::XmlElement vst3State ("VST3PluginState");
    vst3State.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (vst3State, hostState);
    return hostState;
}
} // namespace kpadhost
