#pragma once
#include "FileNameTags.h"
#include "SlotState.h"
#include <memory>

// Synthetic samples for the sample-library tests: no files, the tags come from
// the path exactly as decoding would set them.
namespace kestorpad::librarytest
{
/** A loaded cell for path; levelDb orders it, the audio is a short ramp of the given height. */
inline MatrixCell makeSampleCell (const juce::String& path, float levelDb = -20.0f, float rms = 0.1f,
                                  float height = 0.5f, int numSamples = 64)
{
    auto sample = std::make_shared<SampleLayer>();
    sample->audio.setSize (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        sample->audio.setSample (0, i, height * (float) (i + 1) / (float) numSamples);
    sample->sampleRate = 48000.0;
    sample->path = path;
    sample->peak = height;
    sample->rms = rms;
    sample->levelDb = levelDb;
    sample->numChannels = 1;
    sample->numSamples = numSamples;
    const auto tags = FileNameTags::readTags (path);
    sample->velocityTag = tags.velocity;
    sample->roundRobinTag = tags.roundRobin;

    MatrixCell cell;
    cell.path = path;
    cell.occupied = true;
    cell.source = 2;
    cell.peak = height;
    cell.rms = rms;
    cell.sampleRate = sample->sampleRate;
    cell.numChannels = 1;
    cell.numSamples = numSamples;
    cell.sample = std::move (sample);
    return cell;
}

/** A placeholder for a file not found at restore: occupied, missing, no sample. */
inline MatrixCell makeMissingCell (const juce::String& path)
{
    MatrixCell cell;
    cell.path = path;
    cell.occupied = true;
    cell.missing = true;
    cell.source = 2;
    return cell;
}

inline MatrixCell& at (MatrixGrid& grid, int layer, int roundRobin) { return grid[(size_t) (layer + 12 * roundRobin)]; }
inline const MatrixCell& at (const MatrixGrid& grid, int layer, int roundRobin) { return grid[(size_t) (layer + 12 * roundRobin)]; }

inline int countOccupied (const MatrixGrid& grid)
{
    int n = 0;
    for (const auto& cell : grid)
        n += cell.occupied ? 1 : 0;
    return n;
}
} // namespace kestorpad::librarytest
