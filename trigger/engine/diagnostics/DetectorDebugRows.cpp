/*
 * Flattens the detector's state at one decision into a plain DebugSignalRow.
 * DetectorDebugRowWriter calls it from its observer callback and pushes the returned row straight
 * into the log's ring, so it runs on the audio thread and must stay free of locks and allocation.
 * Settings, per-sample outputs, front tracker and suppressor state are read from the detector,
 * while the decision point, gate results and clock come from the caller.
 */
#include "DetectorDebugRows.h"

namespace
{
uint8_t flag (bool value) noexcept { return value ? 1 : 0; }
} // namespace

DebugSignalRow makeDetectorDebugRow (const TransientDetector& detector, DetectorDecisionPoint point,
                                     const DetectorGateResults& gates, const DetectorClock& clock) noexcept
{
    const auto& block = detector.getBlockSettings();
    const auto& out = detector.getOutputs();
    const auto& tracker = detector.getFrontTracker();
    const auto& suppressor = detector.getSuppressorState();

    // The row holds values only, with no reference back to the detector, so it can wait in the
    // ring while the detector moves on.
    DebugSignalRow row;
    row.block = block.blockCounter;
    row.streamSample = clock.streamSample;
    row.timingSample = clock.timingSample;
    row.suppressorPhase = suppressor.suppressorPhase;
    row.detectorBandMask = out.bandMask;
    row.detectorStrongBandMask = out.strongBandMask;
    row.frontTrackerActive = flag (tracker.frontTrackerActive);
    row.frontTrackerBandConfirmed = flag (tracker.frontTrackerBandConfirmed);

    row.candidateStart = flag (point == DetectorDecisionPoint::candidateStart);
    // Giving up a candidate and rejecting it share this one column, so the log does not tell the
    // two apart.
    row.candidateRejected = flag (point == DetectorDecisionPoint::candidateGivenUp || point == DetectorDecisionPoint::rejected);
    row.accepted = flag (point == DetectorDecisionPoint::accepted);
    row.inHardHold = flag (out.inHardHold);

    // On a candidateStart row the four gate columns keep their default 0, which there means not
    // reported rather than failed. On rows for other points, 0 means the gate did not pass.
    if (point != DetectorDecisionPoint::candidateStart)
    {
        row.thresholdGatePassed = flag (gates.threshold);
        row.noveltyGatePassed = flag (gates.novelty);
        row.frontGatePassed = flag (gates.front);
        row.bandGatePassed = flag (gates.band);
    }

    row.bodyAgeSamples = suppressor.bodyAgeSamples;
    row.tailAgeSamples = suppressor.tailAgeSamples;
    row.reopenCooldownSamples = suppressor.reopenCooldownSamples;
    row.frontTrackerDurationSamples = tracker.frontTrackerDurationSamples;
    row.samplesSinceAcceptedHit = detector.getSamplesSinceAcceptedHit();
    // The detector's last rule is written for accepted hits only, so other rows show none instead
    // of a rule that does not belong to them.
    row.datingRule = point == DetectorDecisionPoint::accepted ? (uint8_t) detector.getLastDatingRule() : (uint8_t) DatingRule::none;

    row.sampleRate = (float) detector.getRates().sampleRate;
    // Turns the block's fraction into percent: a detail of 0.5 is logged as 50.
    row.detailPercent = block.detail * 100.0f;
    row.thresholdDb = block.thresholdDb;
    row.thresholdAmp = block.thresholdAmp;
    row.sensitivity = block.sensitivity;
    // The holdMs column carries the block's retrigger time; the body hold is a separate value
    // taken from the detector itself.
    row.holdMs = block.retriggerMs;
    row.bodyHoldMs = detector.getBodyHoldMs();
    row.inputHpfHz = block.inputHpfHz;
    row.inputLpfHz = block.inputLpfHz;

    row.rawFramePeak = out.rawFramePeak;
    row.adaptiveSustainGain = out.adaptiveSustainGain;
    row.suppressedFrameMagnitude = out.suppressedFrameMagnitude;
    row.rawInputPeak = out.rawInputPeak;

    row.rawPeak = out.rawPeak;
    row.detectorSignal = out.detectorSignal;
    row.displayPeakLocal = out.displayPeakLocal;
    row.triggerSignalTarget = out.triggerSignalTarget;
    // Read from the detector rather than from its outputs, unlike the target logged just before
    // it.
    row.triggerSignal = detector.getTriggerSignal();
    row.normalizedTimingNovelty = out.normalizedTimingNovelty;
    row.frontScore = out.frontScore;
    row.frontRise = out.frontRise;
    row.frontRatio = out.frontRatio;
    // Band indices 0, 1 and 2 are low, mid and high. The novelty and rise columns must use the
    // same order, although the first come from the outputs and the second from the detector's
    // bands.
    row.lowBandNovelty = out.bandNovelty[0];
    row.midBandNovelty = out.bandNovelty[1];
    row.highBandNovelty = out.bandNovelty[2];
    row.lowBandRise = detector.getBand (0).bandRise;
    row.midBandRise = detector.getBand (1).bandRise;
    row.highBandRise = detector.getBand (2).bandRise;

    row.frontTrackerPeakSignal = tracker.frontTrackerPeakSignal;
    row.frontTrackerPeakNovelty = tracker.frontTrackerPeakNovelty;
    row.frontTrackerFrontRiseEvidence = tracker.frontTrackerFrontRiseEvidence;

    row.suppressorGain = suppressor.suppressorGain;
    row.suppressorSuppressionDb = suppressor.suppressorSuppressionDb;
    row.suppressorFastEnv = suppressor.suppressorFastEnv;
    row.suppressorBodyEnv = suppressor.suppressorBodyEnv;
    row.suppressorHoldEnv = suppressor.suppressorHoldEnv;
    row.suppressorReopenReferenceEnv = suppressor.suppressorReopenReferenceEnv;
    return row;
}
