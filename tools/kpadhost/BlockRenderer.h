#pragma once
#include "AudioThreadCounts.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>

namespace kpadhost
{
class HostPlayHead;

/** What to feed the plug-ins: the main input, an optional sidechain (either may have fewer
    frames than rendered; the rest is silence, or the input again when looping), the length to
    render and the block size. */
struct RenderRequest
{
    const juce::AudioBuffer<float>* mainInput = nullptr;
    const juce::AudioBuffer<float>* sidechainInput = nullptr;
    int totalFrames = 0;
    int blockSize = 512;
    std::vector<int> blockPattern;   // when set, block sizes cycle through it (each 1..blockSize)
    std::vector<const juce::AudioBuffer<float>*> instanceInputs;   // per instance; a missing or null one reads mainInput
    bool loopInputs = false;         // inputs start over at their end instead of falling silent
};

/** Runs prepared plug-ins side by side in one process, the way a host's audio callback does:
    within each block every instance processes its own copy of the input, in order, then the
    play head (when given) moves on. Everything is allocated up front, so a block allocates
    nothing of the host's own, and what the block's thread does is counted block by block. */
class SideBySideRenderer
{
public:
    SideBySideRenderer (std::vector<juce::AudioProcessor*> plugins, const RenderRequest& request,
                        HostPlayHead* playHead);

    /** One silent buffer per plug-in of `frames` frames, with the main output bus's channels. */
    std::vector<juce::AudioBuffer<float>> makeOutputs (int frames) const;

    /** The size of the next block, at most `framesLeft`. */
    int nextBlockSize (int framesLeft) noexcept;

    /** Processes timeline frames [start, start + n) and writes each plug-in's output there. */
    void renderBlock (int start, int n, std::vector<juce::AudioBuffer<float>>& outputs) noexcept;

    const AudioThreadCounts& getCounts() const noexcept { return counts; }

    /** From the next block on, the plug-in is no longer called and its output stays silent
        (a host removing it from a track). Any thread. */
    void skipPlugin (size_t index) noexcept;

    /** Blocks rendered so far; the audio thread counts each block once it is whole. */
    juce::int64 getBlocksRendered() const noexcept { return blocksRendered.load(); }

private:
    void processOne (size_t index, int start, int n, juce::AudioBuffer<float>& output) noexcept;

    std::vector<juce::AudioProcessor*> plugins;
    RenderRequest request;
    HostPlayHead* playHead;
    std::vector<juce::AudioBuffer<float>> scratch;
    size_t patternIndex = 0;
    AudioThreadCounts counts;
    std::unique_ptr<std::atomic<bool>[]> skipped;
    std::atomic<juce::int64> blocksRendered { 0 };
};

/** Renders request.totalFrames frames through the plug-ins; one output buffer per instance.
    `counts`, when given, receives what the rendering thread did block by block. No plug-in
    keeps `playHead` afterwards. */
std::vector<juce::AudioBuffer<float>> renderSideBySide (const std::vector<juce::AudioProcessor*>& plugins,
                                                        const RenderRequest& request,
                                                        HostPlayHead* playHead,
                                                        AudioThreadCounts* counts = nullptr);
} // namespace kpadhost
