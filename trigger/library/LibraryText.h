#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** The small texts the sample library's user messages are built from. */
namespace LibraryText
{
/** Seconds rounded up, as minutes and seconds: 30.2 gives "00:31". */
juce::String formatDuration (double seconds);

/** Bytes in MiB: "7.3 MB" below ten, "52.4521 MB" and "50 MB" from ten up. */
juce::String formatMegabytes (juce::int64 bytes);

/** "1 file", "3 files". */
juce::String formatFileCount (int count);

struct SkipCounts
{
    int tooLong = 0, tooLarge = 0, unreadable = 0, unsupported = 0, skipped = 0;
};

/** The non-zero reasons in the order too long, too large, unreadable, unsupported,
    joined by ", "; the plain skipped count when no reason is counted. */
juce::String formatSkipReasons (const SkipCounts& counts);

/** The same for any report record with the library's counter fields. */
template <typename Report>
juce::String formatSkipReasons (const Report& report)
{
    return formatSkipReasons (SkipCounts { report.tooLongCount, report.tooLargeCount, report.unreadableCount,
                                           report.unsupportedCount, report.skippedCount });
}
} // namespace LibraryText
} // namespace kestorpad
