/*
 * Common steps for tests that drive the built plug-in, either loaded into the test process or
 * through the separate kpadhost program. In process, a test loads an instance, sets parameters,
 * prepares it itself, renders a synthetic drum track and compares the result with the input frame
 * by frame. The expected latency is worked out here independently of the plug-in, so the reported
 * value can be checked against it. Failures are recorded in GoogleTest from inside the helpers,
 * which then return to the test.
 */
#include "HostTestSupport.h"
#include "DrumSynth.h"
#include <cmath>

namespace hosttest
{
juce::File bundleFile()
{
    return juce::File (KESTORPAD_VST3_BUNDLE_PATH);
}

juce::File freshScratchFolder (const juce::String& name)
{
    auto folder = juce::File (TEST_SCRATCH_DIR).getChildFile (name);
    // Clears what an earlier run left behind, so two folders in use at once need different names.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

std::unique_ptr<kpadhost::HostedPlugin> loadKestorpad (double sampleRate, int blockSize)
{
    return loadKestorpad (PluginFormat::vst3, sampleRate, blockSize);
}

std::unique_ptr<kpadhost::HostedPlugin> loadKestorpad (PluginFormat format, double sampleRate, int blockSize)
{
    juce::String error;
    auto plugin = kpadhost::HostedPlugin::load (bundleFileOf (format), sampleRate, blockSize, error);
    // A non-fatal check: the caller still gets the null pointer and must test it before use.
    EXPECT_NE (plugin, nullptr) << formatName (format) << ": " << error;
    return plugin;
}

void setParameter (kpadhost::HostedPlugin& plugin, const juce::String& id, float normalisedValue)
{
    auto* parameter = kpadhost::findParameter (plugin.processor(), id);
    // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_NE (parameter, nullptr) << "no parameter " << id;
    kpadhost::setAsHostGesture (*parameter, normalisedValue);
}

float normalised (float plain, float start, float end, float skew)
{
    // For example, -6 on -24..12 gives 18/36 = 0.5 with skew 1. Nothing is clamped, so the plain
    // value must lie within the range.
    return std::pow ((plain - start) / (end - start), skew);
}

int expectedLatency (double sampleRate, bool liveMode, int blockSize)
{
    if (sampleRate <= 0.0)
        return 1;

    if (liveMode)
    {
        const auto extra = std::max (1, (int) std::nearbyint (sampleRate * 0.0035));
        // The block is limited before the extra is added and the sum again after: 256 at 48 kHz
        // gives 256 + 168 = 424, while 8192 stays 8192.
        return juce::jlimit (1, 8192, juce::jlimit (1, 8192, blockSize) + extra);
    }

    // At 48 kHz 1113.6 rounds to 1114; at 384 kHz the result of 8909 is cut to 8192.
    const auto samples = (int) std::nearbyint (sampleRate * (double) 0.0232f);
    return samples < 1 ? 1 : std::min (samples, 8192);
}

juce::AudioBuffer<float> drumTrack (int numChannels, int numFrames, double sampleRate,
                                    const std::vector<int>& onsets)
{
    std::vector<demogen::DrumHit> hits;

    // Hits alternate by their place in the list: kick first, then snare.
    for (size_t i = 0; i < onsets.size(); ++i)
        hits.push_back ({ onsets[i], i % 2 == 0 ? demogen::kickVoice() : demogen::snareVoice(), 0.7f });

    const auto mono = demogen::renderHits (hits, numFrames, sampleRate);
    juce::AudioBuffer<float> track (numChannels, numFrames);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numFrames; ++i)
            track.setSample (ch, i, mono[(size_t) i] * (1.0f - 0.25f * (float) ch));

    return track;
}

juce::AudioBuffer<float> renderThrough (kpadhost::HostedPlugin& plugin, const juce::AudioBuffer<float>& input,
                                        int blockSize, int extraFrames, kpadhost::HostPlayHead* playHead,
                                        const juce::AudioBuffer<float>* sidechain, std::vector<int> blockPattern)
{
    kpadhost::RenderRequest request;
    request.mainInput = &input;
    request.sidechainInput = sidechain;
    request.blockSize = blockSize;
    // To see the whole input come out, extraFrames must be at least the latency.
    request.totalFrames = input.getNumSamples() + extraFrames;
    request.blockPattern = std::move (blockPattern);
    return kpadhost::renderSideBySide ({ &plugin.processor() }, request, playHead).front();
}

void expectDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                        int delay, float gain, float relativeTolerance, float absoluteTolerance)
{
    ASSERT_EQ (output.getNumChannels(), input.getNumChannels());

    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            // With a delay of 1114, output frame 1114 maps to input frame 0; earlier frames, and
            // those past the input's end, must be silent.
            const auto source = i - delay;
            const auto expected = source >= 0 && source < input.getNumSamples()
                                      ? input.getSample (ch, source) * gain : 0.0f;
            const auto actual = output.getSample (ch, i);
            // A relative tolerance shrinks to nothing where silence is expected, so a tiny fixed
            // allowance is added, but only when the caller asked for a tolerance.
            const auto allowed = relativeTolerance * std::abs (expected) + (relativeTolerance > 0.0f ? 1.0e-9f : 0.0f)
                                 + absoluteTolerance;

            if (std::abs (actual - expected) > allowed)
            {
                ADD_FAILURE() << "channel " << ch << ", frame " << i << ": expected " << expected
                              << " (input frame " << source << " x " << gain << "), got " << actual;
                // Stops at the first mismatch, since a shifted track would otherwise report
                // thousands of frames.
                return;
            }
        }
}

RunResult runHost (juce::StringArray args)
{
    args.insert (0, KPADHOST_EXECUTABLE);
    juce::ChildProcess process;
    RunResult result;

    // If the program cannot start, the exit code stays -1, so a caller's check for 0 fails.
    if (! process.start (args, juce::ChildProcess::wantStdOut))
        return result;

    // Reading comes before waiting: a child that fills the pipe would otherwise block and never
    // exit.
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    // On Windows the read above stops as soon as the pipe is empty and the child has exited: output
    // written just before the exit can reach the pipe after that check. Once the child has gone, what
    // is left in the pipe is read here (elsewhere this reads nothing).
    result.output += process.readAllProcessOutput();
    result.exitCode = (int) process.getExitCode();
    // Output that is not valid JSON leaves a void value here, while the raw text stays available
    // for messages.
    result.json = juce::JSON::parse (result.output);
    return result;
}
} // namespace hosttest
