// A host project names sample files in the plug-in's state: the plug-in loads them from disk when
// the host gives the state back, and a drum track then plays them one look-ahead after each hit,
// from the velocity layer the hit's level asks for.
#include "HostTestSupport.h"
#include "DrumSynth.h"
#include "KitState.h"
#include "PluginStateFile.h"

using namespace hosttest;

namespace
{
constexpr double kitRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numLayers = 3, numRoundRobins = 2;
constexpr int sampleLength = 64;
constexpr float markerHeight = 0.5f;

/** Distance from a sample's first frame to its code impulse, which names the sample. */
int codeOffset (int layer, int roundRobin)
{
    return 16 + 8 * (layer * numRoundRobins + roundRobin);
}

/** Every sample starts with a marker frame (the voice start) and carries one code impulse. */
std::vector<demogen::KitSample> markedKit()
{
    std::vector<demogen::KitSample> kit;

    for (int layer = 0; layer < numLayers; ++layer)
        for (int rr = 0; rr < numRoundRobins; ++rr)
        {
            demogen::KitSample sample { demogen::taggedFileName ("kick", layer, rr), layer, rr,
                                        juce::AudioBuffer<float> (1, sampleLength) };
            sample.audio.clear();
            sample.audio.setSample (0, 0, markerHeight);
            sample.audio.setSample (0, codeOffset (layer, rr), markerHeight);
            kit.push_back (std::move (sample));
        }

    return kit;
}

/** The parameters the state brings along: only the samples sound (Mix 100 %), and the lowest
    threshold lets the softest hit through. */
const std::vector<demogen::PlainParameter> stateParameters { { "mix", 1.0f }, { "detail", 1.0f }, { "rrMode", 0.0f } };

/** A short kick, so no hit's tail reaches the next hit and changes its level. */
demogen::DrumVoice shortKick()
{
    return { 60.0f, 0.9f, 30.0f, 0.25f, 6.0f, false };
}

struct Hit
{
    int onset;
    float gain;
};

struct PlayedVoice
{
    int start = 0, layer = -1, roundRobin = -1;
    float marker = 0.0f, markerRight = 0.0f;
};

/** Finds each voice start (marker after silence) and decodes its code impulse. */
std::vector<PlayedVoice> playedVoices (const juce::AudioBuffer<float>& output)
{
    std::vector<PlayedVoice> voices;

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        if (output.getSample (0, i) == 0.0f)
            continue;

        PlayedVoice voice { i, -1, -1, output.getSample (0, i), output.getSample (1, i) };

        for (int k = 1; k < sampleLength && i + k < output.getNumSamples(); ++k)
            if (output.getSample (0, i + k) != 0.0f)
                for (int layer = 0; layer < numLayers; ++layer)
                    for (int rr = 0; rr < numRoundRobins; ++rr)
                        if (codeOffset (layer, rr) == k)
                            std::tie (voice.layer, voice.roundRobin) = std::make_pair (layer, rr);

        voices.push_back (voice);
        i += sampleLength - 1;
    }

    return voices;
}

/** The layer a hit of this input peak plays from three filled layers over the full velocity
    range, with no leveling and a straight curve: the nearest of 0, 0.5 and 1. */
int expectedLayer (float peak)
{
    return juce::roundToInt (2.0f * std::min (1.0f, peak));
}

struct DemoKitCase
{
    const char* name;
    demogen::KitStateForm form;
    bool restoreWhilePrepared;   // a project reopened while the host is already running
};

class DemoKit : public ::testing::TestWithParam<std::tuple<PluginFormat, DemoKitCase>> {};
} // namespace

TEST_P (DemoKit, StateNamingSampleFilesLoadsThemAndHitsPlayTheRightLayerOneLookAheadLater)
{
    const auto& [format, param] = GetParam();
    const auto folder = freshScratchFolder (juce::String ("demo-kit-") + param.name + "-" + formatName (format));
    const auto kitFolder = folder.getChildFile ("kit");
    const auto kit = markedKit();
    juce::String error;
    ASSERT_TRUE (demogen::writeKitFiles (kitFolder, kit, kitRate, error)) << error;

    const auto stateFile = folder.getChildFile ("kit.state");
    const auto hostState = demogen::wrapAsHostState (demogen::makeKitStateChunk (kit, kitFolder, kitRate, stateParameters, param.form));
    ASSERT_TRUE (stateFile.replaceWithData (hostState.getData(), hostState.getSize()));

    auto plugin = loadKestorpad (format, kitRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    if (param.restoreWhilePrepared)
    {
        plugin->prepare (kitRate, blockSize);
        juce::AudioBuffer<float> silence (2, 4 * blockSize);
        silence.clear();
        renderThrough (*plugin, silence, blockSize, 0);
    }

    ASSERT_TRUE (kpadhost::restoreStateFromFile (plugin->processor(), stateFile, error)) << error;
    kpadhost::HostedPlugin::pumpMessages (50);

    const auto expectStateParameters = [&plugin]
    {
        for (const auto& [id, value] : stateParameters)   // each of these has a 0..1 range: plain = normalised
            EXPECT_NEAR (kpadhost::findParameter (plugin->processor(), id)->getValue(), value, 1.0e-3f) << id;
    };

    // The VST3 host reads the restored values at once; the LV2 host learns them from the events
    // of the plug-in's next block.
    if (format != PluginFormat::lv2)
        expectStateParameters();

    if (! param.restoreWhilePrepared)
        plugin->prepare (kitRate, blockSize);

    if (format == PluginFormat::lv2)
    {
        juce::AudioBuffer<float> silence (2, blockSize);
        silence.clear();
        renderThrough (*plugin, silence, blockSize, 0);
        kpadhost::HostedPlugin::pumpMessages (50);
        expectStateParameters();
    }

    // Soft, middle and hard hits, each twice, so both round robins of every layer play.
    const std::vector<Hit> hits { { 9600, 0.11f }, { 24000, 0.55f }, { 38400, 1.0f },
                                  { 52800, 1.0f }, { 67200, 0.55f }, { 81600, 0.11f } };
    std::vector<demogen::DrumHit> drumHits;

    for (const auto& hit : hits)
        drumHits.push_back ({ hit.onset, shortKick(), hit.gain });

    const auto mono = demogen::renderHits (drumHits, 96000, kitRate);
    juce::AudioBuffer<float> track (2, (int) mono.size());

    for (int ch = 0; ch < 2; ++ch)
        track.copyFrom (ch, 0, mono.data(), (int) mono.size());

    const auto latency = plugin->getLatencySamples();
    ASSERT_EQ (latency, expectedLatency (kitRate, false, blockSize));
    const auto voices = playedVoices (renderThrough (*plugin, track, blockSize, latency));
    ASSERT_EQ (voices.size(), hits.size()) << "the state's samples were not loaded, or hits were missed";

    int playsPerLayer[numLayers] {};

    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto& voice = voices[i];
        const auto peak = track.getMagnitude (0, hits[i].onset, latency);
        const auto layer = expectedLayer (peak);
        SCOPED_TRACE ("hit " + std::to_string (i) + " at " + std::to_string (hits[i].onset) + ", peak " + std::to_string (peak));

        // The voice starts one latency after the hit's refined onset. Through the host that
        // onset shows only as the dry hit's: the first hit rises out of digital silence into a
        // detector at rest, where the backward search lands on its onset frame exactly; a later
        // one may be placed a little after it, never before it (the dry signal is silence there).
        if (i == 0)
            EXPECT_EQ (voice.start, hits[i].onset + latency);

        EXPECT_GE (voice.start - latency, hits[i].onset);
        EXPECT_LE (voice.start - latency, hits[i].onset + 24);
        EXPECT_EQ (voice.layer, layer);
        EXPECT_EQ (voice.roundRobin, playsPerLayer[layer]++ % numRoundRobins);
        EXPECT_GT (voice.marker, 0.0f);
        EXPECT_EQ (voice.markerRight, voice.marker);   // a mono sample on both channels
    }
}

INSTANTIATE_TEST_SUITE_P (HostState, DemoKit, ::testing::Combine (::testing::ValuesIn (builtFormats()), ::testing::Values (
    DemoKitCase { "matrix", demogen::KitStateForm::matrix, false },
    DemoKitCase { "file-list", demogen::KitStateForm::fileList, false },
    DemoKitCase { "matrix-while-prepared", demogen::KitStateForm::matrix, true },
    DemoKitCase { "file-list-while-prepared", demogen::KitStateForm::fileList, true })),
    [] (const auto& info)
    {
        const auto& c = std::get<1> (info.param);
        return (juce::String (c.name).replaceCharacter ('-', '_') + "_" + formatName (std::get<0> (info.param))).toStdString();
    });
