#pragma once
#include "AudioFiles.h"
#include "BusLayouts.h"
#include "ParameterAccess.h"
#include <map>
#include <vector>

namespace kpadhost
{
enum class TransportMode { playing, stopped, none };

/** A file option that is given once for every instance ("file") or per instance ("K:file"). */
struct InstanceFiles
{
    juce::File common;
    std::map<int, juce::File> own;

    bool isEmpty() const { return common == juce::File() && own.empty(); }

    /** Instance k's own file, else the common one. */
    juce::File forInstance (int instance) const;

    /** Where instance k of n writes: its own file, else the common name itself for one instance
        and "<stem>-k<ext>" for several. */
    juce::File outputForInstance (int instance, int numInstances) const;
};

/** Everything a kpadhost command line asks for. */
struct HostOptions
{
    juce::String command;                          // "info", "render" or "play"
    juce::File bundle, output, sidechain;
    InstanceFiles inputs;                          // --in [K:]file
    InstanceFiles statesIn, statesOut;             // --state-in [K:]file, --state-out [K:]file
    int blockSize = 512;
    double sampleRate = 0.0;                       // 0: the input file's rate (render, play), 48000 (info)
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

    // play: real-time playback with the editors open
    double seconds = 0.0;                          // how long to play, in wall-clock seconds
    juce::Point<int> windowOrigin;                 // where the first editor window goes
    std::map<int, juce::Point<int>> windowPositions;   // --window K:x,y
    juce::File controlFile;                        // requests a test writes while the host plays
    int reopenCycles = 0;                          // close and reopen every editor this often
    int reopenIntervalMs = 100;                    // time each editor stays open, and closed
    bool openEditors = true;
};

/** Parses the arguments after the program name. Returns false with a message on bad input. */
bool parseHostOptions (const juce::StringArray& args, HostOptions& options, juce::String& error);

juce::String usageText();
} // namespace kpadhost
