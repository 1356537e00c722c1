/*
 * Prepares and resets the detector's state, turns millisecond settings into per-sample
 * coefficients and sample counts, and looks up recent history. prepare fixes the rates for a
 * sample rate and latency; beginBlock then takes tuning values once per block, so the limits
 * derived there hold until its next call. History lookups get their write position and length from
 * the caller's DetectorClock rather than from the detector itself.
 */
#include "TransientDetector.h"
#include "DetectorMath.h"
#include <algorithm>
#include <cmath>

float DetectorOutputs::timingNoveltyDisplay() const noexcept
{
    // Maps novelty 0 to 6 onto 0 to 1 and clamps the rest: 3 gives 0.5, 9 gives 1.
    return std::min (1.0f, std::max (0.0f, normalizedTimingNovelty / 6.0f));
}

TransientDetector::TransientDetector()
{
    reset();
}

// A sample rate that is not positive leaves the earlier rates in place, yet the state is still
// reset.
void TransientDetector::prepare (double sampleRate, int latencySamples)
{
    filters.prepare (sampleRate);
    updateTimeConstants (sampleRate, latencySamples);
    reset();
}

void TransientDetector::updateTimeConstants (double sampleRate, int latencySamples) noexcept
{
    // The negated comparison also rejects NaN, which a plain sampleRate <= 0.0 test would let
    // through.
    if (! (sampleRate > 0.0))
        return;

    const auto k = [sampleRate] (float ms) { return onePoleCoefficient (ms, sampleRate); };
    const auto win = [sampleRate] (float ms) { return windowSamples (sampleRate, ms); };
    auto& r = rates;
    r.sampleRate = sampleRate;

    r.inputAttack = k (tuning.suppressorInputAttackMs.load());
    r.inputRelease = k (tuning.suppressorInputReleaseMs.load());
    r.fastAttack = k (tuning.suppressorFastAttackMs.load());
    r.fastRelease = k (tuning.suppressorFastReleaseMs.load());
    r.bodyAttack = k (tuning.suppressorBodyAttackMs.load());
    r.bodyRelease = k (tuning.suppressorBodyReleaseMs.load());
    r.holdDecay = k (1250.0f);
    r.gainAttack = k (0.2f);
    r.gainRelease = k (0.45f);
    r.reopenAttack = k (tuning.suppressorReopenAttackMs.load());
    r.reopenRelease = k (tuning.suppressorReopenReleaseMs.load());
    r.bodyHoldSamples = win (tuning.bodyHoldMs.load());
    r.reopenCooldownSamples = win (tuning.suppressorReopenCooldownMs.load());

    r.sidechainAttack = k (0.35f);
    r.sidechainRelease = k (35.0f);
    r.sidechainHoldSamples = win (12.0f);

    r.displayAttack = k (0.3f);
    r.displayRelease = k (3.0f);
    r.slowFollowerAttack = k (20.0f);
    r.slowFollowerRelease = k (120.0f);
    r.noiseFloorAttack = k (8.0f);
    r.noiseFloorRelease = k (220.0f);
    r.bandFastAttack = k (0.45f);
    r.bandFastRelease = k (5.5f);
    r.bandSlowAttack = k (16.0f);
    r.bandSlowRelease = k (72.0f);
    r.bandPower = k (0.8f);
    r.bandPowerRiseFastAttack = k (0.55f);
    r.bandPowerRiseRelease = k (7.0f);
    r.bandPowerRiseSlowAttack = k (12.0f);
    r.noveltyFastAttack = k (tuning.noveltyFastAttackMs.load());
    r.noveltyFastRelease = k (tuning.noveltyFastReleaseMs.load());
    r.noveltySlowAttack = k (tuning.noveltySlowAttackMs.load());
    r.noveltySlowRelease = k (tuning.noveltySlowReleaseMs.load());

    // At least one sample, so a latency of 0 gives a look-ahead of 1 and also limits
    // longestFrontTracker to 1.
    r.lookAheadWindow = std::max (1, latencySamples);
    r.levelWindowAfter = win (8.0f);
    r.levelWindowBefore = win (1.0f);
    r.searchSpan = win (20.0f);
    r.searchExtension = win (5.0f);
    r.longestFrontTracker = std::max (1, std::min (r.lookAheadWindow, win (8.0f)));
}

// Clears running state only; rates, block settings and the limits from beginBlock survive, so no
// new prepare is needed afterwards.
void TransientDetector::reset() noexcept
{
    filters.reset();
    rawInputPeakHistory.clear();
    timingNoveltyHistory.clear();
    frontScoreHistory.clear();
    frontRiseHistory.clear();

    suppressor.reset();
    sidechainKeyEnv = 0.0f;
    sidechainKeyHoldSamples = 0;

    bands = {};
    displayEnvelope = detectorFollowerFast = detectorFollowerSlow = 0.0f;
    detectorNoiseFloor = 0.001f;
    noveltyFastEnv = noveltySlowEnv = previousFrontScore = triggerSignal = 0.0f;
    firstSamplePending = true;

    tracker = {};
    candidates.reset();
    // -1 means "none yet", because 0 could be a real sample position.
    pendingFrontStart = -1;
    lastAcceptedOnset = -1;
    previousRefinedOnset = -1;
    refinedOnsetLevel = 0.0f;
    refinedOnsetLevelSample = -1;
    acceptHoldoffSamples = 0;
    samplesSinceAcceptedHit = -1;

    outputs = {};
}

// Of the time constants, only the novelty ones are refreshed here; the other tuning-based times
// change only through updateTimeConstants.
void TransientDetector::beginBlock (const DetectorBlockSettings& settings) noexcept
{
    block = settings;
    suppressorSettings = AdaptiveSustainSuppressor::readSettings (tuning);
    bodyHoldMs = tuning.bodyHoldMs.load();

    // Novelty times come from the tuning record: their coefficients are taken once per block.
    if (rates.sampleRate > 0.0)
    {
        rates.noveltyFastAttack = onePoleCoefficient (tuning.noveltyFastAttackMs.load(), rates.sampleRate);
        rates.noveltyFastRelease = onePoleCoefficient (tuning.noveltyFastReleaseMs.load(), rates.sampleRate);
        rates.noveltySlowAttack = onePoleCoefficient (tuning.noveltySlowAttackMs.load(), rates.sampleRate);
        rates.noveltySlowRelease = onePoleCoefficient (tuning.noveltySlowReleaseMs.load(), rates.sampleRate);
    }

    // A quarter of the tuned evidence, but never under 0.0025: 0.02 gives 0.005, while 0.004 would
    // give 0.001 and is raised to 0.0025.
    minFrontRise = std::max (0.25f * tuning.frontRiseEvidence.load(), 0.0025f);
    minOnsetSpacing = std::max (1, (int) std::nearbyint (tuning.minOnsetSpacingSamples.load()));
    minTrackerDuration = std::max (2, minOnsetSpacing);
    quietFrontRatioLimit = std::max (tuning.quietFrontRatio.load() * 0.96f, tuning.quietFrontRatioFloor.load());
    // Rounded setting plus one, held to 2..6: 3 gives 4, 0 gives 2, 8 gives 6.
    onsetQuietRun = std::min (6, std::max (2, (int) std::nearbyint (tuning.onsetSearchQuietRun.load()) + 1));
    onsetFrontScoreFloor = std::max (tuning.onsetSearchFrontScoreFloor.load(), 0.01f);
}

void TransientDetector::pruneCandidates (const DetectorClock& clock) noexcept
{
    // Until the history has filled, only the valid part counts: 100 valid samples at a latency of
    // 256 give 100.
    const auto filled = std::max (1, std::min (clock.validSamples, clock.latency));
    candidates.prune (clock.timingSample, (int64_t) rates.levelWindowAfter + filled);
}

// All four histories are read with the same write position and length, so one back value refers to
// the same moment in each.
float TransientDetector::historyAt (History which, int back, const DetectorClock& clock) const noexcept
{
    const auto length = std::max (1, clock.latency);

    switch (which)
    {
        case History::rawInputPeak:  return rawInputPeakHistory.back (clock.writePosition, back, length);
        case History::timingNovelty: return timingNoveltyHistory.back (clock.writePosition, back, length);
        case History::frontScore:    return frontScoreHistory.back (clock.writePosition, back, length);
        case History::frontRise:     return frontRiseHistory.back (clock.writePosition, back, length);
    }

    // Reached only when which matches none of the cases.
    return 0.0f;
}

// back counts into the past, so the later samples have the smaller values: from subtracts the
// window after the point and to adds the window before it. With windows of 384 and 48, back 500
// and a maxBack of 1000, the scan covers 116 to 548. Both ends are clamped to the readable
// history, and x seeds the peak, so the result is never below x.
float TransientDetector::peakAround (int back, float x, const DetectorClock& clock) const noexcept
{
    const auto maxBack = clock.maxBack();
    const auto from = std::min (maxBack, std::max (0, back - rates.levelWindowAfter));
    const auto to = std::min (maxBack, std::max (0, back + rates.levelWindowBefore));
    auto peak = x;

    for (auto b = from; b <= to; ++b)
        peak = std::max (peak, historyAt (History::rawInputPeak, b, clock));

    return peak;
}

// The observer is optional and runs inside this call, so its cost falls on the detector's caller.
// As report is noexcept, an exception escaping the observer ends the program.
void TransientDetector::report (DetectorDecisionPoint point, const DetectorGateResults& gates,
                                const DetectorClock& clock) const noexcept
{
    if (decisionObserver != nullptr)
        decisionObserver->detectorDecision (*this, point, gates, clock);
}
