/*
 * Synthesises a set of kick samples in memory, one for each pair of velocity layer and round
 * robin, and stores them as WAV files. demoKickKit turns the layer into a hardness from 0 to 1,
 * which shapes both the voice and the gain, then renders, fades and names each sample.
 * writeKitFiles takes the finished kit and stops at the first failure, so files written before it
 * stay on disk.
 */
#include "DemoKit.h"
#include "AudioFiles.h"
#include "DrumSynth.h"
#include <cmath>

namespace demogen
{
namespace
{
constexpr double sampleSeconds = 0.2;
constexpr double fadeSeconds = 0.02;

/** 0 for the softest layer, 1 for the hardest. */
float hardnessOf (int layer, int layers)
{
    // With 3 layers the hardness is 0, 0.5 and 1; a single layer counts as the hardest, which also
    // avoids dividing by zero.
    return layers > 1 ? (float) layer / (float) (layers - 1) : 1.0f;
}

/** A harder layer is louder, a little higher and has more click; round robins differ in
    pitch and noise so that repeated hits do not sound machine-gunned. */
DrumVoice kickLayerVoice (int layer, int layers, int roundRobin)
{
    const auto hardness = hardnessOf (layer, layers);
    auto voice = kickVoice();
    voice.sineHz = 50.0f + 8.0f * hardness + 1.5f * (float) roundRobin;
    voice.sineDecayMs = 60.0f + 20.0f * hardness;
    voice.noiseLevel = 0.08f + 0.3f * hardness;
    voice.noiseDecayMs = 4.0f + 4.0f * hardness;
    return voice;
}

/** Linear fade over the last frames, so every sample ends in exact silence. */
void fadeOut (std::vector<float>& audio, int fadeFrames)
{
    const auto size = (int) audio.size();

    // The last frame is scaled by exactly 0. A fade of 0 frames never enters the loop, so nothing
    // is divided by 0.
    for (int i = std::max (0, size - fadeFrames); i < size; ++i)
        audio[(size_t) i] *= (float) (size - 1 - i) / (float) fadeFrames;
}
} // namespace

juce::String taggedFileName (const juce::String& stem, int layer, int roundRobin)
{
    return stem + "_V" + juce::String (layer + 1) + "_RR" + juce::String (roundRobin + 1) + ".wav";
}

std::vector<KitSample> demoKickKit (double sampleRate, int layers, int roundRobins)
{
    std::vector<KitSample> kit;
    const auto frames = (int) std::lround (sampleRate * sampleSeconds);

    for (int layer = 0; layer < layers; ++layer)
        for (int rr = 0; rr < roundRobins; ++rr)
        {
            const auto gain = 0.25f + 0.65f * hardnessOf (layer, layers);
            std::vector<float> mono ((size_t) frames, 0.0f);
            // The step of 5 per layer keeps the seeds distinct for up to 5 round robins; a sixth
            // would share its seed with the next layer's first.
            addDrumHit (mono, sampleRate, { 0, kickLayerVoice (layer, layers, rr), gain },
                        0x5bd1e995u * (uint32_t) (1 + layer * 5 + rr));
            // The hardest voice rings for 8 * 80 = 640 ms, so the 200 ms buffer cuts it off while
            // still audible.
            fadeOut (mono, (int) std::lround (sampleRate * fadeSeconds));

            KitSample sample { taggedFileName ("kick", layer, rr), layer, rr, juce::AudioBuffer<float> (1, frames) };
            sample.audio.copyFrom (0, 0, mono.data(), frames);
            kit.push_back (std::move (sample));
        }

    return kit;
}

bool writeKitFiles (const juce::File& folder, const std::vector<KitSample>& kit, double sampleRate,
                    juce::String& error)
{
    if (! folder.createDirectory())
    {
        error = "cannot create " + folder.getFullPathName();
        return false;
    }

    for (const auto& sample : kit)
        if (! kpadhost::writeWavFile (folder.getChildFile (sample.fileName), sample.audio, sampleRate,
                                      kpadhost::SampleFormat::int24, error))
            return false;

    return true;
}
} // namespace demogen
