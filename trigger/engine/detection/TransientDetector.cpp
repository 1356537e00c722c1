/*
 * Keeps the rates, block settings and look-ahead histories that the detector's per-sample stages
 * work from. A rate table is copied into the shared rates and the detector's own windows are
 * derived from it; each block then refreshes the values that follow the tuning record. History
 * reads take their write position and length from the caller's clock, so the rings stay aligned
 * with each other.
 */
#include "TransientDetector.h"
#include "DetectorMath.h"
#include <algorithm>
#include <cmath>

float DetectorOutputs::timingNoveltyDisplay() const noexcept
{
    // A novelty of 3 shows as 0.5; 6 and above show as 1.
    return std::min (1.0f, std::max (0.0f, normalizedTimingNovelty / 6.0f));
}

TransientDetector::TransientDetector()
{
    reset();
}

void TransientDetector::prepare (double sampleRate, int latencySamples) noexcept
{
    updateTimeConstants (sampleRate, latencySamples);
    reset();
}

void TransientDetector::updateTimeConstants (double sampleRate, int latencySamples) noexcept
{
    // Computed in a local table, so a refused rate leaves the rates in use untouched.
    RateTimeConstants table;

    if (table.compute (sampleRate, latencySamples, tuning.bodyHoldMs.load()))
        setTimeConstants (table);
}

void TransientDetector::setTimeConstants (const RateTimeConstants& table) noexcept
{
    if (! (table.sampleRate > 0.0))
        return;

    // The cast assigns only the shared part of the rates. The detector's own fields are not in the
    // table and must be derived again below.
    static_cast<RateTimeConstants&> (rates) = table;
    const auto rate = table.sampleRate;
    rates.noveltyFastAttack = onePoleCoefficient (tuning.noveltyFastAttackMs.load(), rate);
    rates.noveltyFastRelease = onePoleCoefficient (tuning.noveltyFastReleaseMs.load(), rate);
    rates.noveltySlowAttack = onePoleCoefficient (tuning.noveltySlowAttackMs.load(), rate);
    rates.noveltySlowRelease = onePoleCoefficient (tuning.noveltySlowReleaseMs.load(), rate);
    rates.searchSpan = windowSamples (rate, 20.0f);
    rates.searchExtension = windowSamples (rate, 5.0f);
    rates.attackReach = windowSamples (rate, 9.0f);
    rates.longestFrontTracker = std::max (1, std::min (rates.lookAheadSamples, rates.window8Ms));
    // The outer maximum keeps this limit from falling below the ordinary one when the body hold is
    // shorter than 8 ms. With a look-ahead of 480 samples, an 8 ms window of 384 and a body hold
    // of 648, the ordinary limit is 384 and this one 480.
    rates.longestRisingFrontTracker = std::max (rates.longestFrontTracker, std::min (rates.lookAheadSamples, rates.bodyHoldSamples));
    rates.slowAttackOnsetReach = windowSamples (rate, 5.0f);
    rates.thresholdJumpSamples = windowSamples (rate, 1.25f);
    rates.attackJumpSamples = windowSamples (rate, 0.2f);
    rates.stepScale = (float) (rate / SampleStepLimits::stepReferenceRate);
    attackHighPass.setSampleRate (rate);
}

// Rates, tuning, block settings and the observer survive a reset, which is why prepare can compute
// the rates first.
void TransientDetector::reset() noexcept
{
    rawInputPeakHistory.clear();
    timingNoveltyHistory.clear();
    frontScoreHistory.clear();
    frontRiseHistory.clear();
    attackPeakHistory.clear();
    appliedGainHistory.clear();
    attackHighPass.reset();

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
    markers = {};

    outputs = {};
}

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

    // A quarter of the tuning value, but at least 0.0025: 0.02 gives 0.005, while 0.004 would give
    // 0.001 and is raised.
    minFrontRise = std::max (0.25f * tuning.frontRiseEvidence.load(), 0.0025f);
    minOnsetSpacing = std::max (1, (int) std::nearbyint (tuning.minOnsetSpacingSamples.load()));
    minTrackerDuration = std::max (2, minOnsetSpacing);
    quietFrontRatioLimit = std::max (tuning.quietFrontRatio.load() * 0.96f, tuning.quietFrontRatioFloor.load());
    // One more than the rounded tuning value, kept within 2 to 6: 0 gives 2, 2 gives 3 and 9 gives
    // 6.
    onsetQuietRun = std::min (6, std::max (2, (int) std::nearbyint (tuning.onsetSearchQuietRun.load()) + 1));
    onsetFrontScoreFloor = std::max (tuning.onsetSearchFrontScoreFloor.load(), 0.01f);
}

void TransientDetector::pruneCandidates (const DetectorClock& clock) noexcept
{
    // The age limit grows with the valid samples until they reach the latency. With a latency of
    // 240, 100 valid samples allow the 8 ms window plus 100, and 500 allow it plus 240.
    const auto filled = std::max (1, std::min (clock.validSamples, clock.latency));
    candidates.prune (clock.timingSample, (int64_t) rates.window8Ms + filled);
}

float TransientDetector::historyAt (History which, int back, const DetectorClock& clock) const noexcept
{
    const auto length = std::max (1, clock.latency);

    switch (which)
    {
        case History::rawInputPeak:  return rawInputPeakHistory.back (clock.writePosition, back, length);
        case History::timingNovelty: return timingNoveltyHistory.back (clock.writePosition, back, length);
        case History::frontScore:    return frontScoreHistory.back (clock.writePosition, back, length);
        case History::frontRise:     return frontRiseHistory.back (clock.writePosition, back, length);
        case History::attackPeak:    return attackPeakHistory.back (clock.writePosition, back, length);
        case History::appliedGain:   return appliedGainHistory.back (clock.writePosition, back, length);
    }

    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return 0.0f;
}

float TransientDetector::peakAround (int back, float x, const DetectorClock& clock) const noexcept
{
    const auto maxBack = clock.maxBack();
    // Smaller offsets are newer, so this is the newer end. Both ends are clamped to the history:
    // with a largest offset of 239, a back of 1000 leaves only offset 239 to read.
    const auto from = std::min (maxBack, std::max (0, back - rates.window8Ms));
    const auto to = std::min (maxBack, std::max (0, back + rates.window1Ms));
    auto peak = x;

    for (auto b = from; b <= to; ++b)
        peak = std::max (peak, historyAt (History::rawInputPeak, b, clock));

    return peak;
}

void TransientDetector::report (DetectorDecisionPoint point, const DetectorGateResults& gates,
                                const DetectorClock& clock) const noexcept
{
    // The observer runs inside this call and can read the detector through its getters, so state
    // it should see must be set before reporting.
    if (decisionObserver != nullptr)
        decisionObserver->detectorDecision (*this, point, gates, clock);
}
