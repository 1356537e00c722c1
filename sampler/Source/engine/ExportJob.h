#pragma once
#include "PluginProcessor.h"
#include <optional>

// One export's work, taken from the processor on the message thread and
// written on any thread but the device's: the filled cells (their audio is
// shared and never changed once stored, so nothing is copied), the slot
// settings as they were when the export began, the target and the file plan.
// Writing touches nothing of the processor.
struct ExportJob
{
    using Processor = TovaruautosamplerAudioProcessor;

    // What a finished (or stopped) write gives back.
    struct Outcome
    {
        Processor::ExportStats stats;
        // Nothing was attempted because the folder could not be made.
        bool folderFailed = false;
    };

    juce::File folder;
    juce::String baseName;
    bool includeInactive = false;
    // True: WAVs an earlier export of the same base name left in the folder go.
    // Unset: decided when writing begins, true when the folder exists then
    // (the chooser asked before an existing folder was chosen).
    std::optional<bool> replacesEarlierExport;
    std::vector<Processor::CellTake> cells;
    std::array<bool, Processor::numSlots> slotActive {};
    std::array<float, Processor::numSlots> slotGain {};
    double fallbackSampleRate = 44100.0;
    // The sequence the next stored take gets: takes from it on were stored
    // after the snapshot.
    int firstLaterSequence = 0;
    // Writes one file; empty: a 24-bit WAV through a temporary file.
    Processor::ExportFileWriter writeFile;

    // The files the write will try (slot recordings of the cells that are exported).
    int countFilesToWrite() const noexcept;

    // Writes every file in cell order, one slot after another. `stop` is read
    // before each file: once set, no further file is begun, earlier exports
    // are kept and the outcome says cancelled. `filesDone` counts files written.
    Outcome write (const std::atomic<bool>& stop, std::atomic<int>& filesDone) const;

private:
    static bool hasRecording (const Processor::Take&, int slot) noexcept;
    bool isExported (const Processor::Take&, int slot) const noexcept;
};
