// Exporting a full grid (60 takes of 5 stereo slots, 1 s each, 300 files)
// against writing the same audio with JUCE's WAV writer alone. The export's
// extra work (snapshot, safe names, temporary file and rename, checked
// writes) should cost at most half again as much.
//
// Arguments: the first is 1 for a fresh (emptied) folder per run, 0 for
// writing over the files of the previous run; the export's second is the
// slots' output gain in dB below 0. The folder lies in TMPDIR (or /tmp).
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <unistd.h>

namespace
{
using Processor = TovaruautosamplerAudioProcessor;

constexpr int takeCount = 60;
constexpr int slotCount = 5;
constexpr int takeLength = 44100;

juce::File benchmarkFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zolvadeck-export-benchmark-" + juce::String (getpid()))
                      .getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// A decaying noise burst per channel, louder for later takes.
std::shared_ptr<const juce::AudioBuffer<float>> makeTakeAudio (int take)
{
    auto audio = std::make_shared<juce::AudioBuffer<float>> (slotCount * 2, takeLength);
    juce::Random random (take);
    const auto level = 0.05f + 0.9f * (float) take / (float) takeCount;

    for (int ch = 0; ch < audio->getNumChannels(); ++ch)
        for (int i = 0; i < takeLength; ++i)
            audio->setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f) * std::exp (-6.0f * (float) i / takeLength));

    return audio;
}

// A processor whose grid is full: ten capture channels, slot s on 2s and 2s + 1.
struct FullGrid
{
    FullGrid()
    {
        for (int slot = 0; slot < slotCount; ++slot)
            processor.setSlotInput (slot, slot * 2, true);

        {
            const std::lock_guard<std::mutex> lock (processor.takesMutex);
            for (int t = 0; t < takeCount; ++t)
            {
                Processor::Take take;
                take.audio = makeTakeAudio (t);
                take.sampleRate = 44100.0;
                take.sequence = t;
                for (int slot = 0; slot < slotCount; ++slot)
                {
                    take.slotNames[(size_t) slot] = Processor::getDefaultSlotName (slot);
                    take.slotStartChannel[(size_t) slot] = slot * 2;
                    take.slotNumChannels[(size_t) slot] = 2;
                    take.slotPeak[(size_t) slot] = take.audio->getMagnitude (slot * 2, 0, takeLength);
                    take.slotRms[(size_t) slot] = take.audio->getRMSLevel (slot * 2, 0, takeLength);
                }
                take.leadPeak = take.slotPeak[0];
                take.leadRms = take.slotRms[0];
                processor.takes.push_back (std::move (take));
            }
        }
        processor.setGridSize (12, 5); // lays the takes out in the grid
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    Processor processor;
};

FullGrid& fullGrid()
{
    static FullGrid grid;
    return grid;
}

void emptyFolderWhenFresh (benchmark::State& state, const juce::File& folder)
{
    if (state.range (0) == 0)
        return;

    state.PauseTiming();
    folder.deleteRecursively();
    ::sync(); // the deleted files' write-back must not land in the timed part
    state.ResumeTiming();
}

void BM_ExportFullGrid (benchmark::State& state)
{
    auto& grid = fullGrid();
    const auto gainDb = (float) -state.range (1);
    for (auto& slot : grid.processor.slots)
        slot.outputGainDb = gainDb;

    const auto folder = benchmarkFolder ("export");
    juce::String message;
    Processor::ExportStats stats;

    for (auto _ : state)
    {
        emptyFolderWhenFresh (state, folder);
        if (! grid.processor.exportCellsToWav (folder, "bench", true, message, &stats))
            state.SkipWithError (message.toRawUTF8());
    }

    state.counters["files"] = stats.written;
    folder.getParentDirectory().deleteRecursively();
}

void BM_JuceWavWriterAlone (benchmark::State& state)
{
    auto& grid = fullGrid();
    const auto cells = grid.processor.snapshotFilledCells();
    const auto folder = benchmarkFolder ("plain");
    juce::WavAudioFormat format;

    for (auto _ : state)
    {
        emptyFolderWhenFresh (state, folder);
        for (int slot = 0; slot < slotCount; ++slot)
            folder.getChildFile (Processor::getDefaultSlotName (slot)).createDirectory();

        for (const auto& cell : cells)
        {
            for (int slot = 0; slot < slotCount; ++slot)
            {
                const auto name = Processor::getDefaultSlotName (slot);
                const auto file = folder.getChildFile (name).getChildFile (
                    "bench_" + name + "_v" + juce::String (cell.column + 1).paddedLeft ('0', 2)
                    + "_rr" + juce::String (cell.row + 1).paddedLeft ('0', 2) + ".wav");
                file.deleteFile();

                std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
                    new juce::FileOutputStream (file, 32768), 44100.0, 2, 24, {}, 0));
                writer->writeFromFloatArrays (cell.take.audio->getArrayOfReadPointers() + slot * 2, 2, takeLength);
            }
        }
    }

    folder.getParentDirectory().deleteRecursively();
}
} // namespace

BENCHMARK (BM_ExportFullGrid)->ArgsProduct ({ { 1, 0 }, { 0, 6 } })->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_JuceWavWriterAlone)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
