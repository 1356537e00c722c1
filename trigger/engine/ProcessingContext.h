#pragma once
#include "diagnostics/DetectionDisplayRing.h"
#include "LayerSet.h"
#include "SlotState.h"
#include <array>
#include <cstdint>

/** Everything processBlock fixes once per block: the parameter values, the
    transport, the channel views and the block-local layer sets. The detector,
    hit and display stages read it; none of them writes it. */
struct BlockContext
{
    int numSamples = 0;
    int numInputChannels = 1;      // main input clamped to 1..2
    int numOutputChannels = 0;
    double sampleRate = 44100.0;

    // Transport
    bool hostPositionValid = false;
    int64_t hostBlockStart = -1;   // host timeline sample of the block's first sample

    // Parameters, clamped as read
    float detail = 0.5f;
    float thresholdDb = -19.0f;
    float thresholdAmp = 0.0f;
    float sensitivityFactor = 0.0f;
    float retriggerMs = 15.0f;
    int retriggerSamples = 1;
    float leveling = 0.0f;
    float velocityCurve = 0.0f;
    int rrMode = 0;
    int rrReset = 1;
    float inputHpfHz = 58.0f;
    float inputLpfHz = 20000.0f;
    float sidechainGate = 0.0f;
    int instanceLinkMode = 1;      // 0 Hard, 1 Off
    int linkWindowSamples = 1;
    float mix = 1.0f;
    float outputGain = 1.0f;
    bool phaseInvert = false;
    float inputGainTarget = 1.0f;
    float inputGainCoefficient = 0.0f;   // k(8 ms) of the input-gain smoothing

    // Sidechain view (second input bus inside the host buffer)
    std::array<const float*, 2> sidechain { { nullptr, nullptr } };
    int numSidechainChannels = 0;
    bool sidechainKeyActive = false;

    // Instance link
    bool linkCheckActive = false;

    // Editors and playback material
    bool editorsOpen = false;
    std::array<const kestorpad::LayerSet*, kestorpad::slotCount> layerSets {};
    bool anyLoaded = false;
};

/** One sample as it passes through the per-sample loop. The input stage fills
    the first group; the detector and hit stages add theirs; the output stage
    mixes the delayed dry signal with the wet chunk. */
struct SampleFrame
{
    int index = 0;                 // position inside the block
    int64_t streamSample = 0;
    int64_t timingSample = 0;
    int64_t hostSample = -1;       // -1 while the host gives no valid position

    std::array<float, 2> input { { 0.0f, 0.0f } };   // gain-applied input per channel
    float rawFramePeak = 0.0f;
    float largestInputSample = 0.0f;                  // signed, for the display

    std::array<float, 2> dry { { 0.0f, 0.0f } };     // delayed by latencySamples

    DisplaySample display;         // per-sample values of the detection display
};
