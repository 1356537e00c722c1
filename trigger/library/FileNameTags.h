#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** Velocity and round-robin tags read from a sample's file name ("Snare_V3_RR2").
    Character classes are plain ASCII, so the result never depends on the
    host's locale; folder names and the extension are never read. */
namespace FileNameTags
{
/** Searched in this order: "velocity", "vel", "_v", "-v", " v". */
const juce::StringArray& velocityKeys();

/** Searched in this order: "roundrobin", "round_robin", "round-robin", "rr", "_r", "-r", " r". */
const juce::StringArray& roundRobinKeys();

/** The number after the first acceptable key occurrence in text (0 when the key
    has no digits), or -1 when no key is accepted. A run of digits too long for
    an int saturates at the largest int. */
int parseTagNumber (const juce::String& text, const juce::StringArray& keys);

/** The text after the last '/' or '\' (a Windows path from an old project still gives its name). */
juce::String fileName (const juce::String& path);

/** The file name without its extension; a name whose only '.' is its first character is kept whole. */
juce::String fileStem (const juce::String& path);

struct Tags
{
    int velocity = -1;     // -1 when the name carries no velocity tag
    int roundRobin = 0;    // 0 when the name carries no round-robin tag
};

/** Both tags of a file, read from its stem. */
Tags readTags (const juce::String& path);
} // namespace FileNameTags
} // namespace kestorpad
