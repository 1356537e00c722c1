/*
 * Pins the wording of the BIN's messages by comparing whole strings, so a changed plural, order or
 * full stop fails a test. An ImportReport carries the counts: the drop table pairs the scan's
 * report with the add step's report and two sample counts, while the skip summary gets a report
 * filled by hand.
 */
#include <gtest/gtest.h>
#include "browser/BinTexts.h"

using namespace kestorpad;

namespace
{
// Keeps skippedCount equal to the sum of the two reasons it fills, so scanWith (1, 2, 1) reports 3
// skipped files. The accepted paths are only text; no such files are written.
ImportReport scanWith (int accepted, int unsupported, int tooLong = 0, const char* message = "")
{
    ImportReport report;
    for (int i = 0; i < accepted; ++i)
        report.acceptedFiles.add ("/s/" + juce::String (i) + ".wav");
    report.unsupportedCount = unsupported;
    report.tooLongCount = tooLong;
    report.skippedCount = unsupported + tooLong;
    report.message = message;
    return report;
}
} // namespace

TEST (BinTexts, CountsAndCapacity)
{
    EXPECT_EQ (formatSampleCount (1), "1 sample");
    EXPECT_EQ (formatSampleCount (0), "0 samples");
    EXPECT_EQ (formatSampleCount (12), "12 samples");

    EXPECT_EQ (makeBinCapacityMessage (1), "BIN has 1 slot left. Remove samples or load fewer files.");
    EXPECT_EQ (makeBinCapacityMessage (5), "BIN has 5 slots left. Remove samples or load fewer files.");
    EXPECT_EQ (makeBinCapacityMessage (0), "BIN is full. Maximum 60 samples.");
    // A negative number of free slots reads as a full BIN, not as "-3 slots".
    EXPECT_EQ (makeBinCapacityMessage (-3), "BIN is full. Maximum 60 samples.");
}

TEST (BinTexts, DropResultsNameWhatHappened)
{
    ImportReport tooLarge;
    tooLarge.binTooLarge = true;
    // Copied while message is still empty, so one report exercises the fixed sentence and the
    // other shows that a report's own text replaces it.
    ImportReport tooLargeWithText = tooLarge;
    tooLargeWithText.message = "The set is 700 MB.";

    struct Case { ImportReport scan, add; int added, already; const char* expected; };
    const Case cases[] = {
        { scanWith (3, 1), {}, 3, 2, "Added 3 samples to matrix. 2 samples already in matrix. Skipped 1 file unsupported." },
        { scanWith (2, 0), {}, 0, 2, "No new samples. 2 samples already in matrix." },
        { scanWith (1, 2, 1), {}, 0, 1, "No new samples. 1 sample already in matrix. Skipped 1 file too long, 2 files unsupported." },
        { scanWith (4, 0), tooLarge, 0, 0, "Sample set too large." },
        { scanWith (4, 0), tooLargeWithText, 0, 0, "The set is 700 MB." },
        { scanWith (1, 0), {}, 1, 0, "Added 1 sample to matrix." },
        { scanWith (0, 2, 0, "No supported files."), {}, 0, 0, "No supported files." },
        { scanWith (2, 0, 0, "Some text."), {}, 0, 0, "No new samples added." },   // accepted, nothing skipped
        { scanWith (0, 0), {}, 0, 0, "No new samples added." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeDropResultMessage (c.scan, c.add, c.added, c.already), juce::String (c.expected));
}

TEST (BinTexts, SkipSummaryFallsBackToTheSkippedCount)
{
    ImportReport report;
    report.skippedCount = 2;
    // With no reason counted, the bare total is all there is to show. Once the two reasons below
    // are set they take its place, though skippedCount is still 2.
    EXPECT_EQ (makeSkipSummary (report), "2 files");

    report.unreadableCount = 1;
    report.tooLargeCount = 1;
    EXPECT_EQ (makeSkipSummary (report), "1 file too large, 1 file unreadable");
}
