#pragma once
#include "AudioFiles.h"
#include "BusLayouts.h"
#include "ParameterAccess.h"
#include <map>
#include <vector>

namespace kpadhost
{
enum class TransportMode { playing, stopped, none };

/** Everything a kpadhost command line asks for. */
struct HostOptions
{
    juce::String command;                          // "info" or "render"
    juce::File bundle, input, output, sidechain, stateIn, stateOut;
    std::map<int, juce::File> instanceInputs;      // --in K:file, instance K's own main input
    int blockSize = 512;
    double sampleRate = 0.0;                       // 0: the input file's rate (render), 48000 (info)
    std::vector<ParameterRequest> parameters;
    std::vector<ParameterRequest> textChecks;      // info: text the plug-in turns into values
    TransportMode transport = TransportMode::playing;
    juce::int64 startSample = 0;
    double bpm = 120.0;
    int instances = 1;
    bool monoMain = false;
    SidechainMode sidechainMode = SidechainMode::disabled;
    bool sidechainModeGiven = false;
    SampleFormat outputFormat = SampleFormat::float32;
    int tailFrames = -1;                           // frames rendered after the input; -1: the latency
};

/** The main input file instance k (1-based) reads: its own, else the common one. */
juce::File inputFileForInstance (const HostOptions& options, int instance);

/** Parses the arguments after the program name. Returns false with a message on bad input. */
bool parseHostOptions (const juce::StringArray& args, HostOptions& options, juce::String& error);

juce::String usageText();
} // namespace kpadhost
