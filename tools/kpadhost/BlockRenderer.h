#pragma once
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace kpadhost
{
class HostPlayHead;

/** What to feed the plug-ins: the main input, an optional sidechain (either may have fewer
    frames than rendered; the rest is silence), the length to render and the block size. */
struct RenderRequest
{
    const juce::AudioBuffer<float>* mainInput = nullptr;
    const juce::AudioBuffer<float>* sidechainInput = nullptr;
    int totalFrames = 0;
    int blockSize = 512;
    std::vector<int> blockPattern;   // when set, block sizes cycle through it (each 1..blockSize)
    std::vector<const juce::AudioBuffer<float>*> instanceInputs;   // per instance; a missing or null one reads mainInput
};

/** Runs prepared plug-ins side by side in one process: within each block every instance
    processes its own copy of the input, in order, then the play head (when given) moves on.
    Returns one output buffer per instance, with the main output bus's channels. */
std::vector<juce::AudioBuffer<float>> renderSideBySide (const std::vector<juce::AudioProcessor*>& plugins,
                                                        const RenderRequest& request,
                                                        HostPlayHead* playHead);
} // namespace kpadhost
