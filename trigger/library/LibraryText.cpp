#include "LibraryText.h"
#include <cmath>
#include <cstdio>

namespace kestorpad::LibraryText
{
namespace
{
juce::String twoDigits (juce::int64 value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

juce::String formatDuration (double seconds)
{
    // Rounded up, so a file just over a limit never shows the limit itself.
    const auto whole = std::isfinite (seconds) && seconds > 0.0 ? (juce::int64) std::ceil (juce::jmin (seconds, 1.0e15)) : 0;
    return twoDigits (whole / 60) + ":" + twoDigits (whole % 60);
}

juce::String formatMegabytes (juce::int64 bytes)
{
    const double megabytes = bytes < 1 ? 0.0 : (double) bytes / 1048576.0;

    if (megabytes < 10.0)
    {
        const auto tenths = (int) std::floor (megabytes * 10.0 + 0.5);   // half up
        return juce::String (tenths / 10) + "." + juce::String (tenths % 10) + " MB";
    }

    char text[32];
    std::snprintf (text, sizeof (text), "%g", megabytes);
    // A host may have set a locale whose decimal mark is a comma.
    return juce::String (text).replaceCharacter (',', '.') + " MB";
}

juce::String formatFileCount (int count)
{
    return juce::String (count) + (count == 1 ? " file" : " files");
}

juce::String formatSkipReasons (const SkipCounts& counts)
{
    juce::StringArray parts;
    const auto addPart = [&parts] (int count, const char* reason)
    {
        if (count > 0)
            parts.add (formatFileCount (count) + reason);
    };
    addPart (counts.tooLong, " too long");
    addPart (counts.tooLarge, " too large");
    addPart (counts.unreadable, " unreadable");
    addPart (counts.unsupported, " unsupported");

    return parts.isEmpty() ? formatFileCount (counts.skipped) : parts.joinIntoString (", ");
}
} // namespace kestorpad::LibraryText
