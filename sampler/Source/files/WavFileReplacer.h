#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Writes channels [startChannel, startChannel + numChannels) of source, times
// gain, as a 24-bit PCM WAV file without metadata. The audio goes to a new
// temporary file beside the target, which replaces the target (unlink, then
// rename) only once it was written, flushed and closed without error; on any
// failure the target is left as it was and the result names the system's
// reason.
juce::Result writeWav24Replacing (const juce::File& target, const juce::AudioBuffer<float>& source,
                                  int startChannel, int numChannels, float gain, double sampleRate);
