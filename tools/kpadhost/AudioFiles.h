#pragma once
#include <juce_audio_formats/juce_audio_formats.h>

namespace kpadhost
{
struct AudioFileData
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

enum class SampleFormat { float32, int24 };

/** Reads a whole audio file; returns false with a message for a missing, unreadable or
    oversized file. */
bool readAudioFile (const juce::File& file, AudioFileData& result, juce::String& error);

/** Writes a WAV file (32-bit float or 24-bit integer), replacing any file of that name. */
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                   SampleFormat format, juce::String& error);

float peakOf (const juce::AudioBuffer<float>& audio);

/** Index of the first frame whose magnitude reaches `threshold` on any channel; -1 when none. */
int firstFrameAtOrAbove (const juce::AudioBuffer<float>& audio, float threshold);
} // namespace kpadhost
