#pragma once
#include <juce_data_structures/juce_data_structures.h>

namespace kestorpad
{
/** Reading the attributes of a restored state tree. After parsing every value
    is text that anyone may have edited, so numbers saturate instead of wrapping
    and a non-finite real ("nan", "inf", "1e309") counts as absent. */
namespace StateValues
{
/** Optional blanks, an optional minus and the leading digits ("1.0" reads as 1),
    saturated at the int range. */
int readInt (const juce::ValueTree& tree, const juce::Identifier& name, int fallback);

/** JUCE's decimal parse; fallback when absent or not finite. */
double readReal (const juce::ValueTree& tree, const juce::Identifier& name, double fallback);

/** readReal narrowed to float; fallback when the float is not finite. */
float readFloat (const juce::ValueTree& tree, const juce::Identifier& name, float fallback);

/** True for a non-zero integer, or "true" or "yes" in any letter case, blanks ignored. */
bool readBool (const juce::ValueTree& tree, const juce::Identifier& name, bool fallback);

/** The text, empty when absent. */
juce::String readText (const juce::ValueTree& tree, const juce::Identifier& name);

/** Saturating integer read of a text, as readInt. */
int parseInt (const juce::String& text) noexcept;

/** A stored path as the restore keeps it: an absolute POSIX path normalised the
    way JUCE's File does; other text (relative, Windows) verbatim, since it names
    no file here and must never reach a juce::File. */
juce::String toRestoredPath (const juce::String& text);
} // namespace StateValues
} // namespace kestorpad
