#pragma once
#include <juce_core/juce_core.h>

namespace kestorpad
{
/** One "cell" element of a restored grid, before its file is loaded again. The
    figures serve only a placeholder: a file that loads brings fresh ones. */
struct SavedCell
{
    int col = 0;                 // velocity layer 0..11
    int row = 0;                 // round robin 0..4
    juce::String path;
    bool occupied = true;
    bool missing = true;
    bool enabled = true;
    int source = 0;              // 0 none, 1 tag-placed, 2 level-distributed, 3 manual
    float peak = 0.0f;
    float rms = 0.0f;
    double sampleRate = 0.0;
    int numChannels = 0;
    int numSamples = 0;
    double lengthSeconds = 0.0;
    int startOffset = 0;
    bool invertPolarity = false;
};
} // namespace kestorpad
