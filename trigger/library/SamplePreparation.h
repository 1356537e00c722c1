#pragma once
#include "ImportReport.h"
#include "SampleLayer.h"
#include <functional>
#include <vector>

namespace kestorpad
{
/** The file-system half of adding sample files: every path checked and every accepted file
    decoded and analysed, ready for the slot. Made away from the window thread; placing the
    samples into a grid and committing it reads no file. */
struct PreparedSamples
{
    juce::StringArray files;               // as they were handed in
    ImportReport scan;                     // the header check of files
    std::vector<SampleLayer> decoded;      // sorted by path; empty when nothing could be read
    bool cancelled = false;                // given up before the end: apply nothing
};

/** What a preparation reads while it runs: whether it was given up, and where to say how far it got. */
struct PreparationWatch
{
    std::function<bool()> isCancelled;     // may be empty
    std::function<void (int done, int total)> progress;   // may be empty
};

/** Checks and decodes files at hostRate with the analysis options given, as one add does. */
PreparedSamples prepareSampleFiles (const juce::StringArray& files, double hostRate, bool autoTrim, bool autoPhase,
                                    const PreparationWatch& watch = {});
} // namespace kestorpad
