/*
 * Connects the transient detector to the processor's block and frame data. Block settings are
 * copied into the detector first; the per-frame steps then work on its shared state, so their
 * order matters. An accepted hit is published for linked instances and then queued, and the front
 * end and decision steps leave their results in frame.display.
 */
#include "PluginProcessor.h"

// The processor's detector stages: block constants, candidate pruning, the
// front end after the input gain, and the signals and decisions after the
// pending-hit stage. The detector itself lives in TransientDetector.

void NewProjectAudioProcessor::resetDetectorState() noexcept
{
    detector.reset();
}

void NewProjectAudioProcessor::readDetectorBlockConstants (BlockContext& block) noexcept
{
    DetectorBlockSettings settings;
    settings.detail = block.detail;
    settings.thresholdDb = block.thresholdDb;
    settings.thresholdAmp = block.thresholdAmp;
    settings.sensitivity = block.sensitivityFactor;
    settings.retriggerMs = block.retriggerMs;
    settings.retriggerSamples = block.retriggerSamples;
    settings.inputHpfHz = block.inputHpfHz;
    settings.inputLpfHz = block.inputLpfHz;
    settings.sidechainGate = block.sidechainGate;
    settings.sidechainKeyActive = block.sidechainKeyActive;
    // Relaxed order is enough: the counter is read as a plain number, and nothing here relies on
    // other writes becoming visible with it.
    settings.blockCounter = blockCounter.load (std::memory_order_relaxed);

    detector.setDecisionObserver (&detectorDebugRows);
    detector.beginBlock (settings);
}

void NewProjectAudioProcessor::pruneOnsetCandidates (const BlockContext&, SampleFrame& frame) noexcept
{
    // Each step builds its clock from the frame it is given, so no clock is carried from one frame
    // to the next.
    detector.pruneCandidates (makePendingClock (frame));
}

void NewProjectAudioProcessor::runDetectorFrontEnd (const BlockContext& block, SampleFrame& frame) noexcept
{
    const auto clock = makePendingClock (frame);
    detector.processFrontEnd (detectorFilters, frame.input.data(), block.numInputChannels,
                              block.sidechain.data(), block.numSidechainChannels, frame.index, clock);

    // Read after processFrontEnd so the values belong to this frame. The rest of the display is
    // filled in runDetectorDecisions, once the trigger signals exist.
    const auto& out = detector.getOutputs();
    frame.display.inputSample = out.largestInputSample;
    frame.display.suppressedFrameMagnitude = out.suppressedFrameMagnitude;
    frame.display.suppressorFastEnv = detector.getSuppressorState().suppressorFastEnv;
    frame.display.suppressorBodyEnv = detector.getSuppressorState().suppressorBodyEnv;
    frame.display.rawPeak = out.rawPeak;
}

void NewProjectAudioProcessor::runDetectorDecisions (const BlockContext& block, SampleFrame& frame) noexcept
{
    const auto clock = makePendingClock (frame);
    detector.computeSignals (clock);

    // The queue retry reads none of the signals, so it can run before the decisions as a whole.
    retryPendingHitQueue (block, frame);
    // The last fire time is fetched after the queue retry, so the decision sees it as the retry
    // left it.
    const auto accepted = detector.decide (clock, hitFiring.getLastFireTimingSample());

    if (accepted.accepted)
    {
        // Publishing comes first because the queued hit takes the link serial along; the registry
        // finds a hit by its serial when its velocity is raised or its flags change.
        const auto linkSerial = publishLinkedHit (accepted.linkHostOnsetSample, accepted.linkLevel);
        queueAcceptedHit (block, frame, linkSerial);
    }

    // Copied after decide, whether or not a hit was accepted, so the display shows the state the
    // decision left behind.
    const auto& out = detector.getOutputs();
    frame.display.triggerSignal = detector.getTriggerSignal();
    frame.display.displayEnvelope = detector.getDisplayEnvelope();
    frame.display.detectorFollowerFast = detector.getDetectorFollowerFast();
    frame.display.detectorFollowerSlow = detector.getDetectorFollowerSlow();
    frame.display.effectiveThreshold = out.effectiveThreshold;
    frame.display.normalizedTimingNovelty = out.normalizedTimingNovelty;
}
