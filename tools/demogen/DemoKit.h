#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>
#include <vector>

namespace demogen
{
/** One one-shot sample of a kit and the matrix place its file name's tags give it. */
struct KitSample
{
    juce::String fileName;     // carries the velocity and round-robin tags, e.g. "kick_V2_RR1.wav"
    int layer = 0;             // velocity layer 0..11
    int roundRobin = 0;        // round robin 0..4
    juce::AudioBuffer<float> audio;
};

/** File name whose tags place a sample at this layer and round robin: layer 0 is V1, round
    robin 0 is RR1, so the tags and the matrix place agree however many layers are used. */
juce::String taggedFileName (const juce::String& stem, int layer, int roundRobin);

/** The demo's kick: `layers` velocity layers (quietest and darkest first) by `roundRobins`
    round robins, mono, 200 ms each, fading to silence, so that no two eighth notes at 120 BPM
    overlap. Every sample differs (level, pitch, click and noise seed), so a render shows which
    one played. */
std::vector<KitSample> demoKickKit (double sampleRate, int layers = 3, int roundRobins = 2);

/** Writes every sample as a 24-bit WAV file into `folder` (created when needed). */
bool writeKitFiles (const juce::File& folder, const std::vector<KitSample>& kit, double sampleRate,
                    juce::String& error);
} // namespace demogen
