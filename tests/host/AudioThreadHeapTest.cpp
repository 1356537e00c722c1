// What the host's audio thread does when it calls the built bundle: with a dense kit sounding
// (the same 12 x 5 kit in all four slots, a hit every 25 ms, more voices asked for than the pool
// holds), no block after the first calls the heap, whether the sidechain bus is disabled or
// enabled, in every format built. kpadhost counts heap calls and locks around every block with its
// counting allocator; the one lock the plug-in's code takes per block is the framework's
// uncontended callback lock.
#include "AudioFiles.h"
#include "DemoKit.h"
#include "DrumSynth.h"
#include "HostTestSupport.h"
#include "KitState.h"

using namespace hosttest;

namespace
{
constexpr double heapRate = 48000.0;
constexpr int renderSeconds = 30;
constexpr int hitSpacing = 1200;   // 25 ms

/** The demo kick kit (12 layers by 5 round robins) in every slot's grid, only the samples
    heard (Mix 100 %) and the lowest threshold, as a host state file. */
juce::File writeDenseKitState (const juce::File& folder)
{
    const auto kitFolder = folder.getChildFile ("kit");
    const auto kit = demogen::demoKickKit (heapRate, 12, 5);
    juce::String error;
    EXPECT_TRUE (demogen::writeKitFiles (kitFolder, kit, heapRate, error)) << error;

    const auto chunk = demogen::makeKitStateChunk (kit, kitFolder, heapRate, { { "mix", 1.0f }, { "detail", 1.0f } },
                                                   demogen::KitStateForm::matrix);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    auto* matrix = xml->getChildByName ("matrixState");
    const juce::XmlElement filledGrid (*matrix->getChildElement (0)->getChildByName ("state"));

    for (auto* slot : matrix->getChildIterator())
        slot->replaceChildElement (slot->getChildByName ("state"), new juce::XmlElement (filledGrid));

    juce::MemoryBlock dense;
    juce::AudioProcessor::copyXmlToBinary (*xml, dense);
    const auto hostState = demogen::wrapAsHostState (dense);
    const auto file = folder.getChildFile ("dense-kit.state");
    EXPECT_TRUE (file.replaceWithData (hostState.getData(), hostState.getSize()));
    return file;
}

/** Short kicks every 25 ms at levels that sweep the velocity layers, `channels` wide. */
juce::File writeDenseTrack (const juce::File& file, int channels, int firstOnset)
{
    const auto frames = (int) heapRate * renderSeconds;
    std::vector<demogen::DrumHit> hits;

    for (int onset = firstOnset, i = 0; onset < frames; onset += hitSpacing, ++i)
        hits.push_back ({ onset, { 60.0f, 0.9f, 30.0f, 0.25f, 6.0f, false }, 0.15f + 0.85f * (float) (i % 7) / 6.0f });

    const auto mono = demogen::renderHits (hits, frames, heapRate);
    juce::AudioBuffer<float> audio (channels, frames);

    for (int ch = 0; ch < channels; ++ch)
        audio.copyFrom (ch, 0, mono.data(), frames);

    juce::String error;
    EXPECT_TRUE (kpadhost::writeWavFile (file, audio, heapRate, kpadhost::SampleFormat::float32, error)) << error;
    return file;
}

/** Share of the frames after the first hit's look-ahead in which something sounds. */
float soundingShare (const juce::AudioBuffer<float>& output)
{
    const auto start = (int) (heapRate * 0.1);
    int sounding = 0;

    for (int i = start; i < output.getNumSamples(); ++i)
        sounding += output.getSample (0, i) != 0.0f ? 1 : 0;

    return (float) sounding / (float) juce::jmax (1, output.getNumSamples() - start);
}

struct BusCase
{
    const char* name;
    bool monoMain;
    const char* sidechainLayout;   // --sidechain-layout
    int blockSize;
};

std::ostream& operator<< (std::ostream& os, const BusCase& c) { return os << c.name; }

juce::String caseName (const BusCase& c)
{
    return juce::String (c.name).retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
}

class AudioThreadHeap : public ::testing::TestWithParam<std::tuple<PluginFormat, BusCase>> {};

std::string heapCaseName (const ::testing::TestParamInfo<std::tuple<PluginFormat, BusCase>>& info)
{
    return (caseName (std::get<1> (info.param)) + "_" + formatName (std::get<0> (info.param))).toStdString();
}
} // namespace

TEST_P (AudioThreadHeap, ADenseKitMakesNoHeapCallAfterTheFirstBlock)
{
    // Each case runs in a process of its own, possibly at the same time: a folder of its own too.
    const auto format = std::get<0> (GetParam());
    const auto& c = std::get<1> (GetParam());

    if (format == PluginFormat::lv2 && c.monoMain)
        GTEST_SKIP() << "an LV2's ports are fixed: its host cannot make the main bus mono";

    const auto folder = freshScratchFolder ("audio-thread-heap-" + caseName (c) + "-" + formatName (format));
    const auto output = folder.getChildFile ("out.wav");
    juce::StringArray args { "render", bundleFileOf (format).getFullPathName(),
                             "--in", writeDenseTrack (folder.getChildFile ("main.wav"), 2, 0).getFullPathName(),
                             "--out", output.getFullPathName(), "--state-in", writeDenseKitState (folder).getFullPathName(),
                             "--rate", "48000", "--block", juce::String (c.blockSize),
                             "--sidechain-layout", c.sidechainLayout, "--play-from", "0" };

    if (juce::String (c.sidechainLayout) != "off")
        args.addArray ({ "--sidechain", writeDenseTrack (folder.getChildFile ("key.wav"), 2, hitSpacing / 2).getFullPathName() });

    if (c.monoMain)
        args.add ("--mono");

    const auto run = runHost (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto& counts = run.json["audio_thread"];

    if (! (bool) counts["counted"])
        GTEST_SKIP() << "kpadhost counts nothing on its audio thread in sanitizer builds and on Windows";

    // Dense: the kit sounds almost all the time.
    kpadhost::AudioFileData rendered;
    juce::String error;
    ASSERT_TRUE (kpadhost::readAudioFile (output, rendered, error)) << error;
    EXPECT_GT (soundingShare (rendered.audio), 0.9f);

    EXPECT_EQ ((int) counts["blocks"], (renderSeconds * (int) heapRate + (int) run.json["latency_samples"] + c.blockSize - 1) / c.blockSize);
    EXPECT_EQ ((int) counts["after_first_block"]["allocations"], 0) << juce::JSON::toString (counts);
    EXPECT_EQ ((int) counts["after_first_block"]["frees"], 0) << juce::JSON::toString (counts);
    EXPECT_EQ ((int) counts["plugin_locks_per_block"]["min"], 1) << juce::JSON::toString (counts);
    EXPECT_EQ ((int) counts["plugin_locks_per_block"]["max"], 1) << juce::JSON::toString (counts);
    RecordProperty ("locks_per_block", (int) counts["locks_per_block"]["max"]);
    RecordProperty ("plugin_locks_per_block", (int) counts["plugin_locks_per_block"]["max"]);
}

INSTANTIATE_TEST_SUITE_P (Buses, AudioThreadHeap, ::testing::Combine (::testing::ValuesIn (builtFormats()), ::testing::Values (
    BusCase { "stereo, sidechain disabled", false, "off", 512 },
    BusCase { "stereo, stereo sidechain", false, "stereo", 512 },
    BusCase { "mono, mono sidechain, blocks of 64", true, "mono", 64 })),
    heapCaseName);
