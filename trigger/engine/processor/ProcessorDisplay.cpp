#include "PluginProcessor.h"

// Feeds the editor while at least one is open: one display frame per 288
// samples and the two peak meters. Nothing here runs without an editor.

void NewProjectAudioProcessor::accumulateDisplay (const BlockContext& block, const SampleFrame& frame) noexcept
{
    displayAccumulator.addSample (frame.display, displayHitState, frame.timingSample, block.thresholdAmp, displayRing);
}

void NewProjectAudioProcessor::publishMeters (const BlockContext&, float blockInputPeak, float blockOutputPeak) noexcept
{
    updatePeakMeter (inputPeak, blockInputPeak);
    updatePeakMeter (outputPeak, blockOutputPeak);
}

void NewProjectAudioProcessor::resetDisplayState() noexcept
{
    displayAccumulator.reset();
    displayHitState.reset();
}
