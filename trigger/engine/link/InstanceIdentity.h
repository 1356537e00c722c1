#pragma once
#include <juce_core/juce_core.h>
#include <functional>

// Identity of a plug-in instance for instance linking: a unique 64-bit id and
// its default label. InstanceLinkRegistry::generateUniqueId supplies the
// registry's id check.

/** Lower-case hexadecimal without leading zeros ("0" for 0). */
juce::String instanceIdToHex (juce::uint64 id);

/** "INST-" and the hex text padded to at least 4 digits, cut to its last 5. */
juce::String instanceIdToLabel (juce::uint64 id);

/** Reads trimmed text as hexadecimal in either case, skipping other characters;
    wraps modulo 2^64; an empty text gives 0. */
juce::uint64 instanceIdFromHex (const juce::String& text);

/** A non-zero id that isIdInUse rejects, mixed from the performance counter and the wall clock. */
juce::uint64 generateUniqueId (const std::function<bool (juce::uint64)>& isIdInUse);
