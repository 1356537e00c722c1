/*
 * Pins the exact text of the library messages for durations, sizes, file counts and skip reasons.
 * Tables pair an input with its expected string, and the last test also goes through the processor
 * class, which accepts a plain report record in place of the library's own counter type.
 */
#include <gtest/gtest.h>
#include "LibraryText.h"
#include "PluginProcessor.h"

using namespace kestorpad;

TEST (DistributionMessageText, DurationIsRoundedUpToWholeSeconds)
{
    // Seconds are rounded up first, then split by 60 with no hours field: 3725 is 62 * 60 + 5,
    // hence "62:05". Negative and NaN input both give zero.
    const std::pair<double, const char*> cases[] = {
        { 30.0, "00:30" }, { 30.2, "00:31" }, { 3725.0, "62:05" }, { 0.0, "00:00" }, { 0.001, "00:01" },
        { -4.0, "00:00" }, { std::nan (""), "00:00" }, { 6000.0, "100:00" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ (LibraryText::formatDuration (seconds), text) << seconds;
}

TEST (DistributionMessageText, MegabytesUseOneDecimalBelowTenAndSixDigitsAbove)
{
    // A megabyte is 1048576 bytes. From ten upwards six significant digits are kept and trailing
    // zeros dropped: 55000000 / 1048576 = 52.45208..., shown as "52.4521", while 10485760 is plain
    // "10".
    const std::pair<juce::int64, const char*> cases[] = {
        { 52428800, "50 MB" },
        { 7654321, "7.3 MB" },
        { 0, "0.0 MB" },
        { -5, "0.0 MB" },
        { 262144, "0.3 MB" },          // exactly 0.25: half up
        { 55000000, "52.4521 MB" },
        { 536870912, "512 MB" },
        { 629145600, "600 MB" },
        { 10433332, "10.0 MB" },       // 9.9500 rounds up into the upper form's range
        { 10485760, "10 MB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ (LibraryText::formatMegabytes (bytes), text) << bytes;
}

TEST (DistributionMessageText, FileCountsAndSkipReasons)
{
    EXPECT_EQ (LibraryText::formatFileCount (0), "0 files");
    EXPECT_EQ (LibraryText::formatFileCount (1), "1 file");
    EXPECT_EQ (LibraryText::formatFileCount (2), "2 files");

    // The fields run too long, too large, unreadable, unsupported, total skipped. The total shows
    // only when the four reasons are zero.
    EXPECT_EQ (LibraryText::formatSkipReasons (LibraryText::SkipCounts { 0, 0, 1, 2, 3 }), "1 file unreadable, 2 files unsupported");
    EXPECT_EQ (LibraryText::formatSkipReasons (LibraryText::SkipCounts { 2, 1, 0, 1, 4 }),
               "2 files too long, 1 file too large, 1 file unsupported");
    EXPECT_EQ (LibraryText::formatSkipReasons (LibraryText::SkipCounts { 0, 0, 0, 0, 3 }), "3 files");

    // Any report record with the library's counter names works through the processor's name.
    struct Report
    {
        int tooLongCount = 1, tooLargeCount = 0, unreadableCount = 0, unsupportedCount = 0, skippedCount = 1;
        juce::StringArray acceptedFiles { "/kit/a_V13.wav" };
    } report;
    EXPECT_EQ (NewProjectAudioProcessor::formatSkipReasons (report), "1 file too long");
    juce::String error;
    EXPECT_FALSE (NewProjectAudioProcessor::validateBinTags (report, 0, &error));
    EXPECT_EQ (error, "Velocity tag out of range. Use V1-V12.");
}
