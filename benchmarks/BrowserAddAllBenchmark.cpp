#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <unistd.h>
#include "PluginEditor.h"
#include "UiSettings.h"
#include "browser/PathRepeatFilter.h"

// The sample browser on a folder of 20,000 small WAV files, all on the message
// thread as the user's host runs it: listing the folder into the columns, ADD ALL
// (listing the folder's audio files, dropping repeats, the library's check of
// every file) and the repeat check alone on 20,000 names. Budgets on one core:
// listing and ADD ALL 0.5 s each, the repeat check 20 ms.

namespace
{
constexpr int folderSize = 20000;

juce::File scratch()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("kestorpad-add-all-benchmark-" + juce::String ((int) ::getpid()));
}

/** A mono 16-bit WAV of 64 frames, written once and copied into every file. */
juce::MemoryBlock smallWav()
{
    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        stream.release();
        juce::AudioBuffer<float> audio (1, 64);
        audio.clear();
        audio.setSample (0, 8, 0.5f);
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return bytes;
}

/** The folder of 20,000 files, made when the first benchmark asks for it and removed at exit. */
juce::File twentyThousandFiles()
{
    struct Folder
    {
        juce::File folder = scratch().getChildFile ("samples");

        Folder()
        {
            scratch().deleteRecursively();
            folder.createDirectory();
            const auto wav = smallWav();
            for (int i = 0; i < folderSize; ++i)
                folder.getChildFile ("hit_" + juce::String (i).paddedLeft ('0', 5) + ".wav").replaceWithData (wav.getData(), wav.getSize());
        }

        ~Folder() { scratch().deleteRecursively(); }
    };

    static const Folder made;
    return made.folder;
}

/** A processor and its editor with the browser open on the big folder, with a HOME of its own. */
struct BrowserOnABigFolder
{
    BrowserOnABigFolder()
    {
        processor.setLastDirectory (twentyThousandFiles().getFullPathName());
        editor = std::make_unique<NewProjectAudioProcessorEditor> (processor);
        editor->stopTimer();
        editor->openSampleBrowser();
    }

    static bool useScratchHome()
    {
        const auto home = scratch().getChildFile ("home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        return true;
    }

    const bool scratchHome = useScratchHome();
    const juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    std::unique_ptr<NewProjectAudioProcessorEditor> editor;
};

void BM_ListingTheFolderIntoTheColumns (benchmark::State& state)
{
    BrowserOnABigFolder rig;

    for (auto _ : state)
        rig.editor->refreshBrowserColumns();

    state.counters["rows"] = rig.editor->browserColumnEntries[3].size();
}

/** ADD ALL into an empty BIN: more files than the BIN holds, so nothing is added and the
    toast gives the BIN's free slots. */
void BM_AddAllOnTheFolder (benchmark::State& state)
{
    BrowserOnABigFolder rig;
    auto& editor = *rig.editor;

    for (auto _ : state)
    {
        editor.browserToast = {};
        editor.addAllToBin();
    }

    if (editor.browserToast.text != "BIN has 60 slots left. Remove samples or load fewer files.")
        state.SkipWithError (("unexpected toast: " + editor.browserToast.text).toRawUTF8());
}

/** The repeat check alone: 20,000 paths of which every tenth repeats an earlier one in other
    letter case. */
void BM_RepeatCheckOnTwentyThousandNames (benchmark::State& state)
{
    juce::StringArray paths;
    for (int i = 0; i < folderSize; ++i)
    {
        const auto name = "/samples/Kit/hit_" + juce::String (i).paddedLeft ('0', 5) + ".wav";
        paths.add (i % 10 == 9 ? paths[i - 5].toUpperCase() : name);
    }

    int kept = 0;
    for (auto _ : state)
    {
        kestorpad::PathRepeatFilter repeats (paths.size());
        kept = 0;
        for (const auto& path : paths)
            kept += repeats.isNew (path) ? 1 : 0;
        benchmark::DoNotOptimize (kept);
    }

    state.counters["kept"] = kept;
}
} // namespace

BENCHMARK (BM_ListingTheFolderIntoTheColumns)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_AddAllOnTheFolder)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RepeatCheckOnTwentyThousandNames)->Unit (benchmark::kMillisecond);
