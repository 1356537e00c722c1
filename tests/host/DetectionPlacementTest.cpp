// Where the plug-in places the hits of a dense kick track: a kit of marker samples (each voice
// starts with one non-zero frame) is rendered by the kpadhost program with default detection
// settings, and each voice start, one look-ahead later, is compared with its kick's true onset.
// The test prints the figures the README quotes:
//   build/tests/host/kestorpad_host_tests --gtest_filter='DetectionPlacement.*'
#include "AudioFiles.h"
#include "DrumSynth.h"
#include "HostTestSupport.h"
#include "KitState.h"
#include <cstdio>

using namespace hosttest;

namespace
{
constexpr double placementRate = 48000.0;
constexpr int oneMs = 48;

/** Deterministic 0..1 values, so the track is the same on every run and machine. */
class Dice
{
public:
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) ((double) state / 4294967295.0);
    }

private:
    uint32_t state = 0x6D2B79F5u;
};

/** A close-miked kick: a 50 Hz body ringing for 450 ms under a short beater click. */
demogen::DrumVoice closeKick()
{
    return { 50.0f, 0.9f, 56.0f, 0.3f, 4.0f, false };
}

/** Adds one hit (at most a second long) that rises linearly over `attackMs` from its onset frame. */
void addHitWithAttack (std::vector<float>& track, const demogen::DrumHit& hit, float attackMs, uint32_t seed)
{
    std::vector<float> one (std::min (track.size() - (size_t) hit.onsetFrame, (size_t) placementRate), 0.0f);
    demogen::addDrumHit (one, placementRate, { 0, hit.voice, hit.gain }, seed);
    const auto attackFrames = (float) placementRate * 0.001f * attackMs;

    for (size_t i = 0; i < one.size(); ++i)
        track[(size_t) hit.onsetFrame + i] += one[i] * std::min (1.0f, (float) i / attackFrames);
}

struct KickTrack
{
    std::vector<float> audio;
    std::vector<int> kickOnsets;
};

/** 40 s of kicks 70 to 600 ms apart (so many start inside the previous kick's tail), at
    varying levels, with 0.5 ms attacks and a soft snare bleeding in on a steady backbeat. */
KickTrack denseKickTrack()
{
    KickTrack track;
    const auto length = (int) placementRate * 40;
    track.audio.assign ((size_t) length, 0.0f);
    Dice dice;
    uint32_t seed = 1;

    for (int onset = 0; onset < length - (int) placementRate; onset += (int) (placementRate * 0.001 * (70.0 + 530.0 * dice.next())))
    {
        addHitWithAttack (track.audio, { onset, closeKick(), 0.7f + 0.3f * dice.next() }, 0.5f, 0x2545F491u * seed++);
        track.kickOnsets.push_back (onset);
    }

    for (auto onset = (int) (placementRate * 0.35); onset < length - (int) placementRate; onset += (int) (placementRate * 0.5))
        addHitWithAttack (track.audio, { onset, demogen::snareVoice(), 0.05f }, 1.0f, 0x2545F491u * seed++);

    float peak = 0.0f;
    for (auto s : track.audio) peak = std::max (peak, std::abs (s));
    for (auto& s : track.audio) s *= 0.7f / peak;   // -3 dBFS
    return track;
}

/** One sample of 64 frames whose first frame marks the voice start. */
std::vector<demogen::KitSample> markerKit()
{
    demogen::KitSample marker { demogen::taggedFileName ("marker", 0, 0), 0, 0, juce::AudioBuffer<float> (1, 64) };
    marker.audio.clear();
    marker.audio.setSample (0, 0, 0.5f);
    std::vector<demogen::KitSample> kit;
    kit.push_back (std::move (marker));
    return kit;
}

/** First frames of the marker voices: a non-zero frame after at least a marker's length of silence. */
std::vector<int> voiceStarts (const juce::AudioBuffer<float>& output)
{
    std::vector<int> starts;
    int silent = 64;

    for (int i = 0; i < output.getNumSamples(); ++i)
    {
        if (output.getSample (0, i) == 0.0f)
        {
            ++silent;
            continue;
        }

        if (silent >= 64)
            starts.push_back (i);

        silent = 0;
    }

    return starts;
}

struct Placement
{
    int kicks = 0, fired = 0, unmatched = 0, within1Ms = 0, within2Ms = 0;
    int firstKickOffset = -1;          // frames from the first kick's onset to its voice
    std::vector<int> beyond2Ms;        // offsets of the matched kicks placed further away
};

/** Pairs kicks and voices, closest pairs first; each takes at most one partner. */
Placement measure (const std::vector<int>& onsets, const std::vector<int>& starts, int latency)
{
    struct Pair { int kick, voice, offset; };
    std::vector<Pair> pairs;

    for (size_t k = 0; k < onsets.size(); ++k)
        for (size_t v = 0; v < starts.size(); ++v)
            if (const auto offset = starts[v] - latency - onsets[k]; std::abs (offset) <= 40 * oneMs)
                pairs.push_back ({ (int) k, (int) v, offset });

    std::stable_sort (pairs.begin(), pairs.end(), [] (const Pair& a, const Pair& b) { return std::abs (a.offset) < std::abs (b.offset); });

    Placement p;
    p.kicks = (int) onsets.size();
    p.fired = (int) starts.size();
    p.unmatched = p.fired;
    std::vector<char> kickTaken (onsets.size(), 0), voiceTaken (starts.size(), 0);

    for (const auto& pair : pairs)
    {
        if (kickTaken[(size_t) pair.kick] != 0 || voiceTaken[(size_t) pair.voice] != 0)
            continue;

        kickTaken[(size_t) pair.kick] = voiceTaken[(size_t) pair.voice] = 1;
        --p.unmatched;
        p.within1Ms += std::abs (pair.offset) <= oneMs ? 1 : 0;
        p.within2Ms += std::abs (pair.offset) <= 2 * oneMs ? 1 : 0;

        if (std::abs (pair.offset) > 2 * oneMs)
            p.beyond2Ms.push_back (pair.offset);

        if (pair.kick == 0)
            p.firstKickOffset = pair.offset;
    }

    return p;
}
} // namespace

/** Renders the dense kick track through the plug-in of that format and checks the placement. */
void expectDenseKickTrackPlacedThrough (PluginFormat format)
{
    const auto folder = freshScratchFolder (juce::String ("detection-placement-") + formatName (format));
    const auto kitFolder = folder.getChildFile ("kit");
    const auto kit = markerKit();
    juce::String error;
    ASSERT_TRUE (demogen::writeKitFiles (kitFolder, kit, placementRate, error)) << error;

    // Default settings; Mix at 100 % (its default) leaves only the marker voices in the output.
    const auto state = demogen::wrapAsHostState (demogen::makeKitStateChunk (kit, kitFolder, placementRate, { { "mix", 1.0f } },
                                                                              demogen::KitStateForm::matrix));
    const auto stateFile = folder.getChildFile ("kit.state");
    ASSERT_TRUE (stateFile.replaceWithData (state.getData(), state.getSize()));

    const auto track = denseKickTrack();
    juce::AudioBuffer<float> stereo (2, (int) track.audio.size());
    for (int ch = 0; ch < 2; ++ch)
        stereo.copyFrom (ch, 0, track.audio.data(), stereo.getNumSamples());

    const auto in = folder.getChildFile ("kicks.wav"), out = folder.getChildFile ("markers.wav");
    ASSERT_TRUE (kpadhost::writeWavFile (in, stereo, placementRate, kpadhost::SampleFormat::float32, error)) << error;

    const auto run = runHost ({ "render", bundleFileOf (format).getFullPathName(), "--in", in.getFullPathName(),
                                "--out", out.getFullPathName(), "--block", "512", "--rate", "48000",
                                "--play-from", "0", "--state-in", stateFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    kpadhost::AudioFileData rendered;
    ASSERT_TRUE (kpadhost::readAudioFile (out, rendered, error)) << error;
    const auto latency = (int) run.json["latency_samples"];
    const auto p = measure (track.kickOnsets, voiceStarts (rendered.audio), latency);

    juce::String beyond;
    for (auto offset : p.beyond2Ms)
        beyond << juce::String ((double) offset / oneMs, 2) << " ";

    std::printf ("[ placement] %s: %d kicks, %d voices (%d not matched to a kick): %d within 1 ms of the onset, "
                 "%d within 2 ms; the others at %s ms; the kick on the first frame of playback %d frames late\n",
                 formatName (format), p.kicks, p.fired, p.unmatched, p.within1Ms, p.within2Ms, beyond.trimEnd().toRawUTF8(), p.firstKickOffset);

    // Every kick plays; the voices left over are snare bleed taken for a hit. The kick on the
    // first frame of playback, found before the look-ahead history has filled, takes the front
    // tracker's onset. The counts are the README's figures.
    EXPECT_EQ (p.fired - p.unmatched, p.kicks);
    EXPECT_LE (p.unmatched, 2);
    EXPECT_GE (p.firstKickOffset, 0);
    EXPECT_LE (p.firstKickOffset, 2);
    EXPECT_GE (p.within1Ms, 117);
    EXPECT_GE (p.within2Ms, 121);
}

TEST (DetectionPlacement, DenseKickTrackThroughThePlugin)
{
    expectDenseKickTrackPlacedThrough (PluginFormat::vst3);
}

TEST (DetectionPlacement, DenseKickTrackThroughTheLv2)
{
    if (builtFormats().size() < 2)
        GTEST_SKIP() << "this tree builds no LV2 (sanitizer trees do not)";

    expectDenseKickTrackPlacedThrough (PluginFormat::lv2);
}
