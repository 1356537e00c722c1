/*
 * Passes calls on the processor class to the grid, distribution, tag and text functions and
 * returns their results unchanged. Cells and pools taken by value are moved along, not copied
 * again. Rules and limits belong in the called functions, so that both ways of calling them agree.
 */
#include "PluginProcessor.h"
#include "FileNameTags.h"
#include "LibraryText.h"
#include "SampleDistribution.h"
#include "SlotGrids.h"

// The processor's names for the sample library's grid, distribution, tag and
// text functions. They touch no processor state; the work lives in the
// kestorpad namespaces so it can be tested on its own.

using Processor = NewProjectAudioProcessor;
namespace Grids = kestorpad::SlotGrids;
namespace Distribution = kestorpad::SampleDistribution;
namespace Text = kestorpad::LibraryText;

void Processor::copyCells (MatrixGrid& target, const MatrixGrid& source) { Grids::copyCells (target, source); }
// Unlike copyCells, this takes the source as non-const, so a caller should not count on its cells
// afterwards.
void Processor::moveCells (MatrixGrid& target, MatrixGrid& source) noexcept { Grids::moveCells (target, source); }
bool Processor::hasMissingCells (const MatrixGrid& grid) noexcept { return Grids::hasMissingCells (grid); }
std::vector<Processor::MatrixCell> Processor::collectOccupiedCells (const MatrixGrid& grid) { return Grids::collectOccupiedCells (grid); }
std::vector<juce::String> Processor::collectCellPaths (const MatrixGrid& grid) { return Grids::collectCellPaths (grid); }

Processor::MatrixGrid Processor::buildManualGrid (const MatrixGrid& oldManual, const MatrixGrid& automatic)
{
    return Grids::buildManualGrid (oldManual, automatic);
}

bool Processor::distributeSamples (CellPool pool, int priority, MatrixGrid& target, juce::String* error)
{
    // The pool is used up even when the layout is refused, so a caller that wants to try again
    // must pass a copy.
    return Distribution::distributeSamples (std::move (pool), priority, target, error);
}

bool Processor::setImportError (juce::String* error, const juce::String& message)
{
    return Distribution::setImportError (error, message);
}

bool Processor::placeTaggedCell (MatrixCell cell, bool roundRobinPass, const std::vector<int>& distinctTags,
                                 MatrixGrid& work, juce::String* error)
{
    return Distribution::placeTaggedCell (std::move (cell), roundRobinPass, distinctTags, work, error);
}

int Processor::parseTagNumber (const juce::String& text, const juce::StringArray& keys)
{
    return kestorpad::FileNameTags::parseTagNumber (text, keys);
}

bool Processor::validateBinTags (const juce::StringArray& acceptedFiles, int mode, juce::String* error)
{
    // Mode 1 skips the tag rules, but the limit of 60 files still applies.
    return Distribution::validateBinTags (acceptedFiles, mode, error);
}

juce::String Processor::formatDuration (double seconds) { return Text::formatDuration (seconds); }
juce::String Processor::formatMegabytes (juce::int64 bytes) { return Text::formatMegabytes (bytes); }
juce::String Processor::formatFileCount (int count) { return Text::formatFileCount (count); }

juce::String Processor::formatSkipReasons (int tooLong, int tooLarge, int unreadable, int unsupported, int skipped)
{
    // The struct is filled by position from five plain ints, so a swapped pair would still compile
    // and report the wrong reasons. Keep this order in step with SkipCounts.
    return Text::formatSkipReasons (Text::SkipCounts { tooLong, tooLarge, unreadable, unsupported, skipped });
}
