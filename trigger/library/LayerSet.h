#pragma once
#include "SampleLayer.h"
#include <vector>

namespace kestorpad
{
/** One velocity layer of a playback set: full copies of the layer's playable samples. */
struct VelocityLayer
{
    std::vector<SampleLayer> samples;        // 0..5, in round-robin order
    std::vector<float> roundRobinGains;      // one per sample
    std::vector<int> roundRobinColumns;      // matrix row each sample came from
    float averageRms = 1.0f;                 // the build sets it; 0 for a layer without samples
};

/** Immutable per-slot playback view handed to the audio thread. Never changed once published. */
struct LayerSet
{
    std::vector<VelocityLayer> layers;       // 12 entries
    std::vector<float> normalisedRms;        // 12 entries
    std::vector<float> normalisedPeak;       // 12 entries
    int maxRoundRobins = 1;
};
} // namespace kestorpad
