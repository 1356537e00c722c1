// Linked instances as a host sees them: several instances of the built bundle in
// one process, each with its own input on one shared timeline. The instance that
// selected partners (through its saved state) in Hard mode drops the hits they
// mask and fires the others, and masks nothing while the transport is stopped;
// linking never touches the dry path, and a 33rd instance, which gets no
// registry entry, still works. In every format built.
#include "AudioFiles.h"
#include "HostTestSupport.h"
#include "PluginChunk.h"

using namespace hosttest;

namespace
{
constexpr double linkRate = 48000.0;
constexpr int block = 256;
constexpr int dryDelay = 1114;   // 23.2 ms at 48 kHz

using PluginList = std::vector<std::unique_ptr<kpadhost::HostedPlugin>>;

/** Renders every plug-in with its own input, all on one timeline, playing unless asked otherwise. */
std::vector<juce::AudioBuffer<float>> renderLinked (PluginList& plugins, const std::vector<juce::AudioBuffer<float>>& inputs,
                                                    bool playing = true)
{
    std::vector<juce::AudioProcessor*> processors;
    kpadhost::RenderRequest request;
    request.blockSize = block;
    request.mainInput = &inputs.front();

    for (size_t i = 0; i < plugins.size(); ++i)
    {
        plugins[i]->prepare (linkRate, block);
        processors.push_back (&plugins[i]->processor());
        request.instanceInputs.push_back (&inputs[i % inputs.size()]);
        request.totalFrames = std::max (request.totalFrames, inputs[i % inputs.size()].getNumSamples() + dryDelay);
    }

    kpadhost::HostPlayHead head (linkRate, 120.0);
    head.setPlaying (playing);
    head.setPosition (48000);
    return kpadhost::renderSideBySide (processors, request, &head);
}

/** Voice starts in a wet-only output: a sounding frame after at least 64 silent ones. */
int countVoiceStarts (const juce::AudioBuffer<float>& output)
{
    int starts = 0, silentRun = 64;
    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        if (output.getSample (0, i) == 0.0f)
            ++silentRun;
        else
        {
            starts += silentRun >= 64 ? 1 : 0;
            silentRun = 0;
        }
    }
    return starts;
}

void linkHard (kpadhost::HostedPlugin& plugin)
{
    setParameter (plugin, "mix", 0.0f);
    setParameter (plugin, "instanceLinkMode", 0.0f);   // "Hard"
    setParameter (plugin, "instanceLinkEnable", 1.0f);
}

/** Loads `count` more instances, each linked in Hard mode with Mix at 0. */
void addHardLinked (PluginFormat format, PluginList& plugins, int count)
{
    for (int i = 0; i < count; ++i)
    {
        plugins.push_back (loadKestorpad (format, linkRate, block));
        ASSERT_NE (plugins.back(), nullptr) << "instance " << plugins.size();
        linkHard (*plugins.back());
    }
}
} // namespace

class InstanceLink : public ::testing::TestWithParam<PluginFormat>
{
protected:
    juce::File scratchFolder (const juce::String& name) const { return freshScratchFolder (name + "-" + formatName (GetParam())); }
};

TEST_P (InstanceLink, ThreeHardModeInstancesWithOwnInputsEachPassTheirOwnDrySignal)
{
    PluginList plugins;
    ASSERT_NO_FATAL_FAILURE (addHardLinked (GetParam(), plugins, 3));

    // Kick, snare and tom hit together at 0.2 s, then each alone.
    const std::vector<juce::AudioBuffer<float>> inputs {
        drumTrack (2, 30000, linkRate, { 9600, 14000 }),
        drumTrack (2, 30000, linkRate, { 9600, 20000 }),
        drumTrack (2, 26000, linkRate, { 9600, 24000 }),
    };
    const auto outputs = renderLinked (plugins, inputs);
    ASSERT_EQ (outputs.size(), 3u);

    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("instance " + std::to_string (i + 1));
        expectDelayedCopy (inputs[i], outputs[i], dryDelay, 1.0f);
    }
}

TEST_P (InstanceLink, ThirtyThirdInstanceLoadsAndPassesItsDrySignal)
{
    PluginList plugins;
    ASSERT_NO_FATAL_FAILURE (addHardLinked (GetParam(), plugins, 33));

    const std::vector<juce::AudioBuffer<float>> inputs { drumTrack (2, 12000, linkRate, { 2000, 7000 }),
                                                         drumTrack (2, 12000, linkRate, { 4000 }) };
    const auto outputs = renderLinked (plugins, inputs);
    ASSERT_EQ (outputs.size(), 33u);

    for (size_t i : { (size_t) 0, (size_t) 31, (size_t) 32 })
    {
        SCOPED_TRACE ("instance " + std::to_string (i + 1));
        expectDelayedCopy (inputs[i % 2], outputs[i], dryDelay, 1.0f);
    }

    // Entries freed by unloaded instances are claimed again by new ones.
    plugins.erase (plugins.begin(), plugins.begin() + 2);
    ASSERT_NO_FATAL_FAILURE (addHardLinked (GetParam(), plugins, 2));
    const auto again = renderLinked (plugins, inputs);
    expectDelayedCopy (inputs[32 % 2], again[32], dryDelay, 1.0f);
}

TEST_P (InstanceLink, CommandLineGivesEachInstanceItsOwnInput)
{
    const auto folder = scratchFolder ("cli-link-inputs");
    const auto kick = drumTrack (2, 24000, linkRate, { 1000, 12000 });
    const auto snare = drumTrack (1, 20000, linkRate, { 6000 });
    juce::String error;
    ASSERT_TRUE (kpadhost::writeWavFile (folder.getChildFile ("kick.wav"), kick, linkRate, kpadhost::SampleFormat::float32, error)) << error;
    ASSERT_TRUE (kpadhost::writeWavFile (folder.getChildFile ("snare.wav"), snare, linkRate, kpadhost::SampleFormat::float32, error)) << error;

    const auto out = folder.getChildFile ("out.wav").getFullPathName();
    const auto run = runHost ({ "render", bundleFileOf (GetParam()).getFullPathName(), "--in", folder.getChildFile ("kick.wav").getFullPathName(),
                                "--in", "2:" + folder.getChildFile ("snare.wav").getFullPathName(), "--out", out,
                                "--instances", "2", "--param", "mix=0", "--param", "instanceLinkMode=0", "--play-from", "4800" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.json["instances"][1]["input"].toString().endsWith ("snare.wav")) << run.output;
    EXPECT_EQ ((int) run.json["frames"], 24000 + dryDelay);

    kpadhost::AudioFileData first, second;
    ASSERT_TRUE (kpadhost::readAudioFile (folder.getChildFile ("out-1.wav"), first, error)) << error;
    ASSERT_TRUE (kpadhost::readAudioFile (folder.getChildFile ("out-2.wav"), second, error)) << error;
    expectDelayedCopy (kick, first.audio, dryDelay, 1.0f);
    juce::AudioBuffer<float> snareStereo (2, snare.getNumSamples());
    for (int c = 0; c < 2; ++c)
        snareStereo.copyFrom (c, 0, snare, 0, 0, snare.getNumSamples());   // a mono file feeds both input channels
    expectDelayedCopy (snareStereo, second.audio, dryDelay, 1.0f);

}

TEST_P (InstanceLink, HardModeInstanceDropsExactlyTheSelectedPartnersBleed)
{
    const auto folder = scratchFolder ("link-kit");
    const auto sampleFile = folder.getChildFile ("snare.wav");
    juce::String error;
    ASSERT_TRUE (kpadhost::writeWavFile (sampleFile, drumTrack (1, 4800, linkRate, { 0 }), linkRate,
                                         kpadhost::SampleFormat::float32, error)) << error;

    PluginList plugins;
    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (loadKestorpad (GetParam(), linkRate, block));
        ASSERT_NE (plugins.back(), nullptr);
        plugins.back()->prepare (linkRate, block);
    }
    auto& kick = *plugins[0];
    auto& snare = *plugins[1];
    auto& tom = *plugins[2];

    // Every state names a sample (a loaded instance raises its published level while
    // its hit waits); the snare's selects partners by id, as a saved project would.
    std::vector<juce::String> ids;
    for (auto* plugin : { &kick, &tom })
    {
        auto state = pluginChunkXml (*plugin);
        ASSERT_NE (state, nullptr);
        state->setAttribute ("selectedSampleFiles", sampleFile.getFullPathName());
        restorePluginChunk (*plugin, *state);
        ids.push_back (state->getStringAttribute ("instanceLinkId"));
        ASSERT_TRUE (ids.back().isNotEmpty());
    }
    const auto selectPartners = [&] (const juce::String& partnerIds)
    {
        auto state = pluginChunkXml (snare);
        ASSERT_NE (state, nullptr);
        state->setAttribute ("selectedSampleFiles", sampleFile.getFullPathName());
        state->setAttribute ("selectedInstanceLinkIds", partnerIds);
        restorePluginChunk (snare, *state);
        ASSERT_EQ (pluginChunkXml (snare)->getStringAttribute ("selectedInstanceLinkIds"), partnerIds);
        setParameter (snare, "mix", 1.0f);
        setParameter (snare, "detail", 1.0f);   // the lowest threshold: the bleed is detected too
    };

    // Kicks at 0.125, 0.625 and 1.125 s, a tom at 0.875 s. The snare hears quiet
    // bleed of the first and last kick and of the tom, and plays loudly twice alone
    // and once with the second kick.
    const auto snareHits = drumTrack (2, 60000, linkRate, { 6000, 18000, 30000, 42000, 54000 });
    std::vector<juce::AudioBuffer<float>> inputs { drumTrack (2, 60000, linkRate, { 6000, 30000, 54000 }),
                                                   juce::AudioBuffer<float> (2, 60000),
                                                   drumTrack (2, 60000, linkRate, { 42000 }) };
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 60000; ++i)
        {
            const auto bleed = (i >= 6000 && i < 18000) || i >= 42000;
            inputs[1].setSample (c, i, snareHits.getSample (c, i) * (bleed ? 0.2f : 0.8f));
        }

    struct Case { const char* name; float mode; bool withTom, playing; int expectedVoices; };
    for (const auto& c : { Case { "Off", 1.0f, true, true, 5 },
                           Case { "Hard, kick selected", 0.0f, false, true, 3 },
                           Case { "Hard, kick and tom selected", 0.0f, true, true, 2 },
                           Case { "Hard, transport stopped", 0.0f, true, false, 5 } })
    {
        selectPartners (c.withTom ? ids[0] + "," + ids[1] : ids[0]);
        setParameter (snare, "instanceLinkMode", c.mode);
        const auto outputs = renderLinked (plugins, inputs, c.playing);
        EXPECT_EQ (countVoiceStarts (outputs[1]), c.expectedVoices) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, InstanceLink, ::testing::ValuesIn (builtFormats()), FormatCaseName());
