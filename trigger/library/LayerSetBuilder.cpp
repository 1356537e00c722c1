/*
 * Turns a slot's cell grid into the view used for playback. A first pass gathers the playable
 * cells of each layer and tracks the highest layer average and peak; a second pass scales every
 * layer against those maxima, which are known only once all layers are built. A grid without
 * playable cells gives null, not an empty set.
 */
#include "LayerSetBuilder.h"
#include <algorithm>

namespace kestorpad
{
namespace
{
// Levels at or below this are never used as a divisor.
constexpr float silenceThreshold = 1.0e-6f;

float clampUnit (float value) noexcept { return juce::jlimit (0.0f, 1.0f, value); }

/** Fills one velocity layer from its five round-robin cells; returns its raw peak. */
float buildLayer (const MatrixGrid& grid, int layer, VelocityLayer& out)
{
    float rmsSum = 0.0f, largestPeak = 0.0f, largestRms = 0.0f;

    // The gains below divide by the layer's largest RMS, so it has to be found first. Cells of one
    // layer lie a full row of layers apart: with 12 layers, layer 3 at round robin 2 is cell 27.
    for (int rr = 0; rr < matrixRoundRobinCount; ++rr)
    {
        const auto& cell = grid[(size_t) (layer + matrixLayerCount * rr)];
        if (! LayerSetBuilder::isPlayable (cell))
            continue;
        rmsSum += cell.sample->rms;
        largestPeak = std::max (largestPeak, cell.sample->peak);
        largestRms = std::max (largestRms, cell.sample->rms);
    }

    for (int rr = 0; rr < matrixRoundRobinCount; ++rr)
    {
        const auto& cell = grid[(size_t) (layer + matrixLayerCount * rr)];
        if (! LayerSetBuilder::isPlayable (cell))
            continue;
        // RMS values 0.2 and 0.4 give gains 0.5 and 1.0. A near-silent layer keeps gain 1.
        out.roundRobinGains.push_back (largestRms > silenceThreshold ? clampUnit (cell.sample->rms / largestRms) : 1.0f);
        // Skipped cells make the sample index differ from the row: if only rows 0 and 3 are
        // playable, sample 1 came from row 3.
        out.roundRobinColumns.push_back (rr);
        out.samples.push_back (*cell.sample);   // deep copy: the set owns its audio
    }

    const auto count = (int) out.samples.size();
    out.averageRms = count > 0 ? rmsSum / (float) count : 0.0f;
    return count > 0 ? largestPeak : 0.0f;
}
} // namespace

bool LayerSetBuilder::isPlayable (const MatrixCell& cell) noexcept
{
    return cell.occupied && cell.enabled && cell.sample != nullptr;
}

const MatrixGrid& LayerSetBuilder::activeGrid (const SlotState& slot) noexcept
{
    return slot.mode == 1 ? slot.manualCells : slot.autoCells;
}

std::unique_ptr<LayerSet> LayerSetBuilder::build (const MatrixGrid& grid)
{
    auto set = std::make_unique<LayerSet>();
    set->layers.resize ((size_t) matrixLayerCount);
    set->normalisedRms.assign ((size_t) matrixLayerCount, 0.0f);
    set->normalisedPeak.assign ((size_t) matrixLayerCount, 0.0f);
    set->maxRoundRobins = 1;

    std::array<float, matrixLayerCount> rawPeaks {};
    float maxAverage = 0.0f, maxPeak = 0.0f;
    bool hasContent = false;

    for (int layer = 0; layer < matrixLayerCount; ++layer)
    {
        auto& velocityLayer = set->layers[(size_t) layer];
        rawPeaks[(size_t) layer] = buildLayer (grid, layer, velocityLayer);
        const auto count = (int) velocityLayer.samples.size();
        hasContent = hasContent || count > 0;
        set->maxRoundRobins = std::max (set->maxRoundRobins, count);
        maxAverage = std::max (maxAverage, velocityLayer.averageRms);
        maxPeak = std::max (maxPeak, rawPeaks[(size_t) layer]);
    }

    if (! hasContent)
        return nullptr;

    // Layer averages 0.1 and 0.4 become 0.25 and 1.0. When even the loudest layer is near silent,
    // the values stay 0.
    for (size_t layer = 0; layer < (size_t) matrixLayerCount; ++layer)
    {
        set->normalisedRms[layer] = maxAverage > silenceThreshold ? clampUnit (set->layers[layer].averageRms / maxAverage) : 0.0f;
        set->normalisedPeak[layer] = maxPeak > silenceThreshold ? clampUnit (rawPeaks[layer] / maxPeak) : 0.0f;
    }
    return set;
}

LayerSetBuilder::SlotSets LayerSetBuilder::buildAll (const SlotState* slots, int numSlots)
{
    SlotSets sets;
    for (int s = 0; s < std::min (numSlots, slotCount); ++s)
        sets[(size_t) s] = build (activeGrid (slots[s]));
    return sets;
}

// Disabled cells are listed too, since only a loaded sample and a path are required. Paths
// differing only in case count as one, and the first spelling is kept.
juce::StringArray LayerSetBuilder::collectLoadedPaths (const MatrixGrid& grid)
{
    juce::StringArray paths;
    for (const auto& cell : grid)
        if (cell.occupied && cell.sample != nullptr && cell.path.isNotEmpty())
            paths.addIfNotAlreadyThere (cell.path, true);
    return paths;
}
} // namespace kestorpad
