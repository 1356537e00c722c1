#pragma once
#include "SampleLayer.h"
#include <memory>

namespace kestorpad
{
/** MatrixCellInfo::source of a sample placed by hand: dropped on a cell or moved in the grid. */
constexpr int manualGridSource = 3;

/** What a cell holds, without its audio: the editor gets copies of this. */
struct MatrixCellInfo
{
    juce::String path;
    bool occupied = false;
    bool missing = false;         // file not found at state restore; path and figures kept
    bool enabled = true;
    int source = 0;               // 0 none, 1 file-name tags, 2 level distribution, 3 manual grid
    float peak = 0.0f;
    float rms = 0.0f;
    double sampleRate = 0.0;
    int numChannels = 0;
    int numSamples = 0;
    double lengthSeconds = 0.0;
    int startOffset = 0;
    bool invertPolarity = false;
};

/** One grid cell: its description plus the shared sample (empty for an empty or missing cell). */
struct MatrixCell : MatrixCellInfo
{
    std::shared_ptr<SampleLayer> sample;
};
} // namespace kestorpad
