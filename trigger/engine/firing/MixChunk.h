#pragma once
#include <algorithm>
#include <array>

/** Wet and delayed dry signal of a run of frames of the block. The per-sample
    stages fill the dry half and start voices; the voices then render into the wet
    half span by span (far cheaper than frame by frame), and only after that are
    the preview and the output mix applied to the run. Chunks start at multiples
    of the capacity inside the block. */
struct MixChunk
{
    static constexpr int capacity = 512;

    static int offsetOf (int blockIndex) noexcept { return blockIndex % capacity; }
    static bool endsAt (int blockIndex, int numSamples) noexcept
    {
        return offsetOf (blockIndex) == capacity - 1 || blockIndex == numSamples - 1;
    }

    void clearWet (int numFrames) noexcept
    {
        for (auto& channel : wet)
            std::fill (channel.begin(), channel.begin() + numFrames, 0.0f);
    }

    void keepDry (int blockIndex, const std::array<float, 2>& frameDry) noexcept
    {
        dry[0][(size_t) offsetOf (blockIndex)] = frameDry[0];
        dry[1][(size_t) offsetOf (blockIndex)] = frameDry[1];
    }

    std::array<std::array<float, capacity>, 2> wet {};
    std::array<std::array<float, capacity>, 2> dry {};
};
