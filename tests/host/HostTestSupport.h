#pragma once
#include "BlockRenderer.h"
#include "BusLayouts.h"
#include "HostPlayHead.h"
#include "HostedPlugin.h"
#include "PluginReport.h"
#include "ParameterAccess.h"
#include "PluginFormats.h"
#include <gtest/gtest.h>
#include <vector>

namespace hosttest
{
juce::File bundleFile();

/** A fresh, empty folder under the test scratch area. */
juce::File freshScratchFolder (const juce::String& name);

/** Loads the built Kestorpad bundle through the VST3 host; fails the test when it cannot. */
std::unique_ptr<kpadhost::HostedPlugin> loadKestorpad (double sampleRate = 48000.0, int blockSize = 512);

/** Loads the built Kestorpad bundle of that format through its host; fails the test when it cannot. */
std::unique_ptr<kpadhost::HostedPlugin> loadKestorpad (PluginFormat, double sampleRate = 48000.0, int blockSize = 512);

/** Sets a parameter by its string id as a host gesture; fails the test when it is unknown. */
void setParameter (kpadhost::HostedPlugin&, const juce::String& id, float normalisedValue);

/** Normalised position of a plain value on a range with the given skew. */
float normalised (float plain, float start, float end, float skew = 1.0f);

/** The reported latency the plug-in should have: 23.2 ms, or in Live Mode one block plus
    3.5 ms, in samples rounded to the nearest (ties to even), limited to 1..8192. */
int expectedLatency (double sampleRate, bool liveMode, int blockSize);

/** Drum hits (decaying noise and a low sine, rising from silence) at the given onsets, the
    same on every channel except for a small level difference so channel mix-ups show. */
juce::AudioBuffer<float> drumTrack (int numChannels, int numFrames, double sampleRate,
                                    const std::vector<int>& onsets);

/** Renders `input` plus `latency` extra frames through one prepared plug-in. */
juce::AudioBuffer<float> renderThrough (kpadhost::HostedPlugin&, const juce::AudioBuffer<float>& input,
                                        int blockSize, int extraFrames,
                                        kpadhost::HostPlayHead* playHead = nullptr,
                                        const juce::AudioBuffer<float>* sidechain = nullptr,
                                        std::vector<int> blockPattern = {});

/** Checks output == input x gain delayed by `delay` frames on every channel, silence before;
    exact when both tolerances are 0. Reports the first mismatch. */
void expectDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                        int delay, float gain, float relativeTolerance = 0.0f, float absoluteTolerance = 0.0f);

/** What a run of the kpadhost program gave: its exit code, its stdout and that stdout as JSON. */
struct RunResult
{
    int exitCode = -1;
    juce::String output;
    juce::var json;
};

/** Runs the kpadhost program with these arguments and waits for it. */
RunResult runHost (juce::StringArray args);
} // namespace hosttest
