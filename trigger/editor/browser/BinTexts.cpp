/*
 * Builds the message strings for the BIN and for drops on the matrix from counts and import
 * reports, keeping no state. The drop result is the one with an order of decisions: its branches
 * are tried in turn, the first match returns, and a plain "No new samples added." is left for the
 * rest.
 */
#include "BinTexts.h"
#include "LibraryText.h"

namespace kestorpad
{
namespace
{
// The leading space lets this follow another sentence directly, and the empty result lets callers
// append it without a test.
juce::String skippedSentence (const ImportReport& scanReport)
{
    return scanReport.skippedCount > 0 ? " Skipped " + makeSkipSummary (scanReport) + "." : juce::String();
}
} // namespace

juce::String formatSampleCount (int count)
{
    return juce::String (count) + (count == 1 ? " sample" : " samples");
}

juce::String makeBinCapacityMessage (int freeSlots)
{
    if (freeSlots <= 0)
        return "BIN is full. Maximum 60 samples.";

    return "BIN has " + juce::String (freeSlots) + (freeSlots == 1 ? " slot" : " slots")
           + " left. Remove samples or load fewer files.";
}

juce::String makeSkipSummary (const ImportReport& report)
{
    return LibraryText::formatSkipReasons (report);
}

juce::String makeDropResultMessage (const ImportReport& scanReport, const ImportReport& addReport,
                                    int addedCount, int alreadyPresentCount)
{
    // Comes before the capacity check, so with 0 added and 3 present the text names the duplicates
    // even when binTooLarge is set.
    if (addedCount <= 0 && alreadyPresentCount >= 1)
        return "No new samples. " + formatSampleCount (alreadyPresentCount) + " already in matrix."
               + skippedSentence (scanReport);

    if (addReport.binTooLarge)
        return addReport.message.isNotEmpty() ? addReport.message : juce::String ("Sample set too large.");

    if (addedCount > 0)
    {
        auto text = "Added " + formatSampleCount (addedCount) + " to matrix.";

        if (alreadyPresentCount > 0)
            text << " " << formatSampleCount (alreadyPresentCount) << " already in matrix.";

        return text + skippedSentence (scanReport);
    }

    if (scanReport.message.isNotEmpty() && (scanReport.acceptedFiles.isEmpty() || scanReport.skippedCount > 0))
        return scanReport.message;

    return "No new samples added.";
}
} // namespace kestorpad
