#pragma once
#include <juce_core/juce_core.h>
#include "ImportReport.h"

// The count and summary texts of the sample browser, the BIN and file drops on the matrix.

namespace kestorpad
{
/** "1 sample", "3 samples". */
juce::String formatSampleCount (int count);

/** "BIN has 2 slots left. Remove samples or load fewer files.", or
    "BIN is full. Maximum 60 samples." when no slot is free. */
juce::String makeBinCapacityMessage (int freeSlots);

/** The refusal reasons of a check ("1 file unsupported", "2 files too long, 1 file unreadable"). */
juce::String makeSkipSummary (const ImportReport& report);

/** The message after files were dropped on the matrix: what was added, what was
    already there and what was skipped, or why nothing was added. */
juce::String makeDropResultMessage (const ImportReport& scanReport, const ImportReport& addReport,
                                    int addedCount, int alreadyPresentCount);
} // namespace kestorpad
