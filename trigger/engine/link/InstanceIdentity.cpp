/*
 * Makes 64-bit instance ids from two clocks and converts them to and from text, leaving the
 * uniqueness check to the caller's function.
 */
#include "InstanceIdentity.h"

namespace
{
constexpr juce::uint64 goldenRatioStep = 0x9E3779B97F4A7C15ull;

juce::uint64 clockBase()
{
    const auto counter = (juce::uint64) juce::Time::getHighResolutionTicks();
    const auto millis = (juce::uint64) juce::Time::currentTimeMillis();
    // Equal values would cancel to 0 under the exclusive or.
    return millis == counter ? 1 : (millis ^ counter);
}
} // namespace

juce::String instanceIdToHex (juce::uint64 id)
{
    return juce::String::toHexString ((juce::int64) id).toLowerCase();
}

juce::String instanceIdToLabel (juce::uint64 id)
{
    // Id 0xab gives "INST-00ab", and 0x123456 gives "INST-23456".
    auto hex = instanceIdToHex (id).paddedLeft ('0', 4);
    return "INST-" + hex.getLastCharacters (5);
}

juce::uint64 instanceIdFromHex (const juce::String& text)
{
    return (juce::uint64) text.getHexValue64();   // non-hex characters skipped, wraps modulo 2^64
}

juce::uint64 generateUniqueId (const std::function<bool (juce::uint64)>& isIdInUse)
{
    for (juce::uint64 attempt = 1; attempt <= 64; ++attempt)
    {
        const auto candidate = clockBase() ^ (attempt * goldenRatioStep);

        if (! isIdInUse (candidate))
            return candidate;
    }

    // Adding an odd step modulo 2^64 visits every value before repeating, so the walk reaches a
    // free id if there is one.
    auto candidate = clockBase();

    do
        candidate += goldenRatioStep;
    while (candidate == 0 || isIdInUse (candidate));

    return candidate;
}
