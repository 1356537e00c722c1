#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include "PluginProcessor.h"

// Real-time factor of Kestorpad's processBlock: seconds of stereo 48 kHz
// audio processed per second of wall time, for small and common block sizes.
// The input is a drum-like track (decaying bursts every 250 ms), so the
// detector does its full work.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int trackLength = 48000 * 4;

void useScratchHome()
{
    static const bool done = []
    {
        const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestorpad-benchmark-home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (done);
}

juce::AudioBuffer<float> makeDrumTrack()
{
    juce::AudioBuffer<float> track (2, trackLength);
    juce::Random random (3);

    for (int i = 0; i < trackLength; ++i)
    {
        const auto sinceHit = i % 12000;
        const auto envelope = std::exp (-(float) sinceHit / 1800.0f);
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        const auto sample = 0.7f * envelope * noise + 0.001f * (random.nextFloat() - 0.5f);
        track.setSample (0, i, sample);
        track.setSample (1, i, sample * 0.8f);
    }

    return track;
}

void processBlockRealTimeFactor (benchmark::State& state)
{
    useScratchHome();
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    const auto blockSize = (int) state.range (0);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto track = makeDrumTrack();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    int64_t samplesProcessed = 0;

    for (auto _ : state)
    {
        if (position + blockSize > trackLength)
            position = 0;

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, track, c, position, blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position += blockSize;
        samplesProcessed += blockSize;
    }

    state.counters["realtime_factor"] = benchmark::Counter ((double) samplesProcessed / sampleRate,
                                                            benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processBlockRealTimeFactor)->Arg (64)->Arg (512)->UseRealTime();
