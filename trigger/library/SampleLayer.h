#pragma once
#include <juce_audio_basics/juce_audio_basics.h>

namespace kestorpad
{
/** One decoded, analysed sample file. Held through std::shared_ptr; matrix cells
    share it and layer sets copy it. */
struct SampleLayer
{
    juce::AudioBuffer<float> audio;   // resampled to the host rate when the file's rate differs
    double sampleRate = 0.0;          // rate of the source file as read
    juce::String path;
    float peak = 0.0f;
    float rms = 0.0f;
    float levelDb = -120.0f;          // loudness used to order samples; never below -120
    int numChannels = 0;
    int numSamples = 0;
    double lengthSeconds = 0.0;
    int startOffset = 0;              // first sample played (auto-trim onset)
    bool invertPolarity = false;      // played inverted (auto-phase)
    int velocityTag = -1;             // from the file name; -1 none
    int roundRobinTag = 0;            // from the file name; 0 none
};
} // namespace kestorpad
