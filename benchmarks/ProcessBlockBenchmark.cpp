#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <ctime>
#include "LayerSetBuilder.h"
#include "PluginProcessor.h"

// Real-time factor of Kestorpad's processBlock: seconds of stereo 48 kHz
// audio processed per second, for small and common block sizes. Both wall
// time and CPU time are reported; the CPU figure is the one to compare, as
// other work on the machine inflates the wall time.
//
// Plain: no samples loaded, a drum-like track (decaying bursts every 250 ms),
// so the detector does its full work.
// Dense: all four slots filled (12 layers x 5 round robins of 0.5 s stereo
// decaying noise), a hit every 50 ms, so all 32 voices keep sounding.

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

juce::AudioBuffer<float> makeDrumTrack (int hitSpacing)
{
    juce::AudioBuffer<float> track (2, trackLength);
    juce::Random random (3);

    for (int i = 0; i < trackLength; ++i)
    {
        const auto sinceHit = i % hitSpacing;
        const auto envelope = std::exp (-(float) sinceHit / 1800.0f);
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        const auto sample = 0.7f * envelope * noise + 0.001f * (random.nextFloat() - 0.5f);
        track.setSample (0, i, sample);
        track.setSample (1, i, sample * 0.8f);
    }

    return track;
}

/** 0.5 s of stereo decaying noise, louder for higher layers. */
std::shared_ptr<kestorpad::SampleLayer> makeNoiseSample (int layer, int roundRobin, juce::Random& random)
{
    constexpr int length = 24000;
    auto sample = std::make_shared<kestorpad::SampleLayer>();
    sample->audio.setSize (2, length);
    const auto height = 0.1f + 0.07f * (float) layer;
    for (int i = 0; i < length; ++i)
    {
        const auto envelope = height * std::exp (-(float) i / 6000.0f);
        sample->audio.setSample (0, i, envelope * (random.nextFloat() * 2.0f - 1.0f));
        sample->audio.setSample (1, i, envelope * (random.nextFloat() * 2.0f - 1.0f));
    }
    sample->sampleRate = sampleRate;
    sample->path = "/samples/noise-" + juce::String (layer) + "-" + juce::String (roundRobin) + ".wav";
    sample->peak = height;
    sample->rms = height * 0.3f;
    sample->levelDb = juce::Decibels::gainToDecibels (sample->rms, -120.0f);
    sample->numChannels = 2;
    sample->numSamples = length;
    sample->lengthSeconds = length / sampleRate;
    return sample;
}

kestorpad::MatrixGrid makeNoiseGrid (juce::Random& random)
{
    kestorpad::MatrixGrid grid;
    for (int layer = 0; layer < 12; ++layer)
        for (int rr = 0; rr < 5; ++rr)
        {
            auto sample = makeNoiseSample (layer, rr, random);
            auto& cell = grid[(size_t) (layer + 12 * rr)];
            cell.occupied = true;
            cell.enabled = true;
            cell.source = 2;
            cell.path = sample->path;
            cell.peak = sample->peak;
            cell.rms = sample->rms;
            cell.sampleRate = sample->sampleRate;
            cell.numChannels = sample->numChannels;
            cell.numSamples = sample->numSamples;
            cell.sample = std::move (sample);
        }
    return grid;
}

void fillAllSlots (NewProjectAudioProcessor& processor)
{
    juce::Random random (7);
    for (int slot = 0; slot < NewProjectAudioProcessor::numSlots; ++slot)
        processor.layerSets.publish (slot, kestorpad::LayerSetBuilder::build (makeNoiseGrid (random)));
}

/** CPU time of this thread: the counter rates divide by wall time under UseRealTime(). */
double threadCpuSeconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

void runRealTimeFactor (benchmark::State& state, bool dense)
{
    useScratchHome();
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    const auto blockSize = (int) state.range (0);

    if (dense)
        fillAllSlots (processor);

    processor.prepareToPlay (sampleRate, blockSize);

    const auto track = makeDrumTrack (dense ? 2400 : 12000);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    int64_t samplesProcessed = 0;
    int64_t activeVoiceSum = 0, blocks = 0;

    const auto cpuStart = threadCpuSeconds();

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
        activeVoiceSum += processor.getHitFiring().voices.countActive();
        ++blocks;
    }

    const auto audioSeconds = (double) samplesProcessed / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_realtime_factor"] = audioSeconds / std::max (1.0e-9, threadCpuSeconds() - cpuStart);
    state.counters["mean_active_voices"] = blocks > 0 ? (double) activeVoiceSum / (double) blocks : 0.0;
}

void processBlockRealTimeFactor (benchmark::State& state) { runRealTimeFactor (state, false); }
void processBlockDenseRealTimeFactor (benchmark::State& state) { runRealTimeFactor (state, true); }
} // namespace

BENCHMARK (processBlockRealTimeFactor)->Arg (64)->Arg (512)->UseRealTime();
BENCHMARK (processBlockDenseRealTimeFactor)->Arg (64)->Arg (512)->UseRealTime();
