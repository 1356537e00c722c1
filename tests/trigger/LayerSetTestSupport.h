#pragma once
#include "LayerSetBuilder.h"
#include "LayerSetPublisher.h"
#include <memory>

// Synthetic samples for the playback tests: an impulse whose position names the
// layer and round robin that played, so an output buffer shows the choice.
namespace kestorpad::testing
{
/** Impulse position of layer l, round robin r: distinct for all 60 cells. */
inline int impulseOffset (int layer, int roundRobin) { return 1 + layer * 8 + roundRobin; }

inline std::shared_ptr<SampleLayer> makeSample (int numChannels, int numSamples, float rms, float peak,
                                                const juce::String& path = {})
{
    auto sample = std::make_shared<SampleLayer>();
    sample->audio.setSize (numChannels, numSamples);
    sample->audio.clear();
    sample->numChannels = numChannels;
    sample->numSamples = numSamples;
    sample->rms = rms;
    sample->peak = peak;
    sample->path = path;
    return sample;
}

/** A mono impulse of height 1 at impulseOffset (layer, roundRobin) in a 128-frame sample. */
inline std::shared_ptr<SampleLayer> makeImpulseSample (int layer, int roundRobin, float rms = 0.1f, float peak = 1.0f)
{
    auto sample = makeSample (1, 128, rms, peak, "/samples/l" + juce::String (layer) + "r" + juce::String (roundRobin) + ".wav");
    sample->audio.setSample (0, impulseOffset (layer, roundRobin), 1.0f);
    return sample;
}

inline MatrixCell makeCell (std::shared_ptr<SampleLayer> sample, bool enabled = true)
{
    MatrixCell cell;
    cell.occupied = true;
    cell.enabled = enabled;
    cell.source = 2;
    cell.path = sample != nullptr ? sample->path : juce::String ("/samples/missing.wav");
    if (sample != nullptr)
    {
        cell.peak = sample->peak;
        cell.rms = sample->rms;
        cell.numChannels = sample->numChannels;
        cell.numSamples = sample->numSamples;
    }
    cell.sample = std::move (sample);
    return cell;
}

inline MatrixCell& cellAt (MatrixGrid& grid, int layer, int roundRobin) { return grid[(size_t) (layer + 12 * roundRobin)]; }

/** A grid with impulse samples in the given layers, roundRobins deep each. */
inline MatrixGrid makeImpulseGrid (std::initializer_list<int> layers, int roundRobins)
{
    MatrixGrid grid;
    for (int layer : layers)
        for (int rr = 0; rr < roundRobins; ++rr)
            cellAt (grid, layer, rr) = makeCell (makeImpulseSample (layer, rr));
    return grid;
}

inline MatrixGrid makeFullImpulseGrid (int roundRobins)
{
    return makeImpulseGrid ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, roundRobins);
}

/** Finds which (layer, roundRobin) impulse sits at frame offset; -1/-1 when none. */
inline std::pair<int, int> decodeImpulse (int offset)
{
    if (offset < 1)
        return { -1, -1 };
    const int layer = (offset - 1) / 8, rr = (offset - 1) % 8;
    return (layer < 12 && rr < 5) ? std::pair<int, int> { layer, rr } : std::pair<int, int> { -1, -1 };
}
} // namespace kestorpad::testing
