// The crash recovery journal's costs.
//
//   BM_WindowThreadPerTake  what the window thread spends on the journal: a
//                           copy of the processor's state (budget: 1 ms a take)
//   BM_JournalOneTake       the journal's own thread writing one take (5 stereo
//                           slots, 2 s at 48 kHz), flushed to the disk
//   BM_RecoverFullJournal   a start finding a killed program's journal of 60
//                           takes of 5 stereo slots, 1 s at 96 kHz, and loading
//                           every take (budget: 5 s)
//
// The files lie in TMPDIR (or /tmp).
#include "JournalTakeFiles.h"
#include "TakeJournal.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace
{
using Processor = TovaruautosamplerAudioProcessor;
using namespace zolvadeck::recovery;

juce::File benchmarkFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zolvadeck-journal-benchmark-" + juce::String (getpid()))
                      .getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

Processor::Take makeTake (int seed, double rate, int frames)
{
    auto audio = std::make_shared<juce::AudioBuffer<float>> (10, frames);
    juce::Random random (seed);
    for (int ch = 0; ch < 10; ++ch)
        for (int i = 0; i < frames; ++i)
            audio->setSample (ch, i, (random.nextFloat() - 0.5f) * std::exp (-4.0f * (float) i / (float) frames));

    Processor::Take take;
    take.audio = audio;
    take.sampleRate = rate;
    for (int slot = 0; slot < Processor::numSlots; ++slot)
    {
        take.slotNames[(size_t) slot] = Processor::getDefaultSlotName (slot);
        take.slotStartChannel[(size_t) slot] = slot * 2;
        take.slotNumChannels[(size_t) slot] = 2;
        take.slotPeak[(size_t) slot] = audio->getMagnitude (slot * 2, 0, frames);
    }
    take.leadPeak = take.slotPeak[0];
    return take;
}

void BM_WindowThreadPerTake (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Processor processor;
    processor.startRecoveryJournal (benchmarkFolder ("window"));
    int name = 0;
    for (auto _ : state)
    {
        // A changed slot name makes every copy a real one.
        state.PauseTiming();
        processor.setSlotName (0, "Kick " + juce::String (++name));
        state.ResumeTiming();
        processor.getRecoveryJournal()->captureState();
    }
    processor.endRecoveryJournalCleanly();
}
BENCHMARK (BM_WindowThreadPerTake)->Unit (benchmark::kMillisecond);

void BM_JournalOneTake (benchmark::State& state)
{
    const auto folder = benchmarkFolder ("one");
    const auto take = makeTake (1, 48000.0, 96000);
    int number = 0;
    for (auto _ : state)
    {
        const auto entry = JournalTake::describing (take, "t" + juce::String (++number));
        if (writeTakeFiles (folder, entry, *take.audio).failed())
            state.SkipWithError ("the take could not be written");
        state.PauseTiming();
        removeTakeFiles (folder, entry);
        state.ResumeTiming();
    }
    folder.deleteRecursively();
}
BENCHMARK (BM_JournalOneTake)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_RecoverFullJournal (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto root = benchmarkFolder ("full");
    {
        // A program that journaled a full grid and was killed.
        Processor killed;
        killed.startRecoveryJournal (root);
        std::vector<Processor::Take> takes;
        for (int t = 0; t < Processor::maxTakes; ++t)
            takes.push_back (makeTake (t, 96000.0, 96000));
        killed.restoreRecoveredTakes (std::move (takes));
        if (! killed.getRecoveryJournal()->waitUntilWritten (600000))
            state.SkipWithError ("the journal was not written");
    }

    for (auto _ : state)
    {
        Processor next;
        next.startRecoveryJournal (root);
        auto& journal = *next.getRecoveryJournal();
        std::optional<RecoveryOffer> offer;
        while (! (offer = journal.takeOffer()).has_value())
            juce::Thread::sleep (1);
        journal.recover();
        std::optional<RecoveredSession> session;
        while (! (session = journal.takeRecovered()).has_value())
            juce::Thread::sleep (1);
        if (session->takes.size() != (size_t) Processor::maxTakes)
            state.SkipWithError ("not every take came back");
        // The journal stays for the next round: nothing tells it the takes were restored.
    }
    root.getParentDirectory().deleteRecursively();
}
BENCHMARK (BM_RecoverFullJournal)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);
} // namespace
