#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <malloc.h>
#include "PluginProcessor.h"

// Adding a full slot of sixty one-second stereo 48 kHz files through the
// processor's add operation (scan, decode, analysis, distribution, undo entry,
// layer-set hand-over) into a fresh processor, against decoding the same files
// with JUCE's readers into buffers that are kept, as the add keeps its samples.
// Files are written once and stay in the page cache; set-up and tear-down are
// not timed. The allocator keeps freed memory, so every case measures its
// work rather than the page faults of whatever the allocator last returned to
// the system (on virtual machines those dominate and vary from run to run).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fileCount = 60;

juce::File scratch()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestorpad-intake-benchmark");
}

void useScratchHome()
{
    static const bool done = []
    {
        const auto home = scratch().getChildFile ("home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (done);
}

/** Sixty 24-bit files of decaying noise bursts at rising levels. */
const juce::StringArray& kit()
{
    static const bool allocatorKeepsMemory = []
    {
        mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt (M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
        return true;
    }();
    juce::ignoreUnused (allocatorKeepsMemory);

    static const juce::StringArray files = []
    {
        juce::StringArray paths;
        const auto folder = scratch().getChildFile ("kit");
        folder.createDirectory();
        juce::WavAudioFormat wav;
        juce::Random random (11);

        for (int n = 0; n < fileCount; ++n)
        {
            const auto file = folder.getChildFile ("hit" + juce::String (n).paddedLeft ('0', 2) + ".wav");
            paths.add (file.getFullPathName());
            if (file.existsAsFile())
                continue;

            juce::AudioBuffer<float> audio (2, (int) sampleRate);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto v = (0.1f + 0.015f * (float) n) * std::exp (-(float) i / 4000.0f) * (random.nextFloat() * 2.0f - 1.0f);
                audio.setSample (0, i, v);
                audio.setSample (1, i, 0.8f * v);
            }

            auto stream = file.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
            stream.release();
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return paths;
    }();
    return files;
}

void plainDecoding (benchmark::State& state)
{
    const auto& files = kit();
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto _ : state)
    {
        std::vector<juce::AudioBuffer<float>> decoded;
        for (const auto& path : files)
        {
            std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (juce::File (path)));
            auto& audio = decoded.emplace_back ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);
            benchmark::DoNotOptimize (audio.getReadPointer (0));
        }
        state.PauseTiming();
        decoded.clear();
        state.ResumeTiming();
    }
}

/** The add's own share without placement and hand-over: decoding and analysis only. */
void decodeAndAnalyse (benchmark::State& state)
{
    useScratchHome();
    const auto& files = kit();
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    processor.prepareToPlay (sampleRate, 512);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto _ : state)
    {
        std::vector<NewProjectAudioProcessor::SampleLayer> decoded;
        NewProjectAudioProcessor::DecodeContext context { formats, true, true, decoded };
        for (const auto& path : files)
            processor.decodeSampleFile (context, path);

        state.PauseTiming();
        decoded.clear();
        state.ResumeTiming();
    }
}

void addSampleFiles (benchmark::State& state)
{
    useScratchHome();
    const auto& files = kit();
    juce::ScopedJuceInitialiser_GUI juce;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = std::make_unique<NewProjectAudioProcessor>();
        processor->prepareToPlay (sampleRate, 512);
        processor->sampleAutoTrim.store (true);
        state.ResumeTiming();

        if (! processor->addSampleFiles (files, nullptr, true, true))
            state.SkipWithError ("add refused");

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (plainDecoding)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (decodeAndAnalyse)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (addSampleFiles)->Unit (benchmark::kMillisecond)->UseRealTime();
