#include "TransientDetector.h"
#include "FrontTrackerRules.h"
#include <algorithm>
#include <cmath>

namespace
{
constexpr float bandNoveltyLevel = 0.115f;
constexpr float strongBandNoveltyLevel = 0.24f;
constexpr float noveltyGate = 0.055f;
constexpr float weakNoveltyGate = 0.02475f;
constexpr float minPeakNovelty = 0.13f;
// A sample is quiet when its timing novelty stays at this share of the reference floor (or at no
// novelty at all).
constexpr float quietNoveltyShareOfFloor = 0.1f;
constexpr float silentNovelty = 1.0e-6f;
// The trigger must reach the threshold times 1 + this share of (1 - sensitivity) squared.
constexpr float sensitivityRatioSpan = 0.85f;
// A tracker ends once its front stayed under the front gate for this many samples in a row; an
// expiring tracker hands over to a rise out of weak sound only before that.
constexpr int trackerQuietSamplesToEnd = 2;

int countBits (uint8_t mask) noexcept
{
    return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1);
}
} // namespace

DetectorGateResults TransientDetector::gatesOf (const OnsetDecision& d) const noexcept
{
    return { d.peakSignal >= block.thresholdAmp,
             d.peakNovelty >= minPeakNovelty,
             d.frontRiseEvidence >= minFrontRise && d.durationSamples >= minTrackerDuration,
             d.bandConfirmed };
}

DetectorGateResults TransientDetector::gatesOfTracker() const noexcept
{
    return { tracker.frontTrackerPeakSignal >= block.thresholdAmp,
             tracker.frontTrackerPeakNovelty >= minPeakNovelty,
             tracker.frontTrackerFrontRiseEvidence >= minFrontRise && tracker.frontTrackerDurationSamples >= minTrackerDuration,
             tracker.frontTrackerBandConfirmed };
}

AcceptedOnset TransientDetector::decide (const DetectorClock& clock, int64_t lastFireTimingSample) noexcept
{
    const auto gates = passGates (clock, lastFireTimingSample);
    startOrHandOver (clock, gates);

    OnsetDecision decision;

    if (tracker.frontTrackerActive && ! updateFrontTracker (clock, gates.front, gates.band, gates.novelty, gates.rise, decision))
        return {};

    if (! decision.isFilled())
        return {};

    return acceptOrReject (clock, decision, gates.sameAsLastFire);
}

// The band masks, the quiet test, the hit's age and hold-off, the threshold the trigger must reach
// and the gates a front must pass.
TransientDetector::SampleGates TransientDetector::passGates (const DetectorClock& clock, int64_t lastFireTimingSample) noexcept
{
    auto& out = outputs;
    SampleGates gates;

    out.bandMask = out.strongBandMask = 0;

    for (int k = 0; k < 3; ++k)
    {
        if (bands.rise[k] <= 0.0f)
            continue;

        if (out.bandNovelty[k] >= bandNoveltyLevel)
            out.bandMask |= (uint8_t) (1 << k);

        if (out.bandNovelty[k] >= strongBandNoveltyLevel)
            out.strongBandMask |= (uint8_t) (1 << k);
    }

    gates.band = out.strongBandMask != 0 || countBits (out.bandMask) >= 2;
    gates.quiet = out.normalizedTimingNovelty <= std::max (quietNoveltyShareOfFloor * referenceFloor, silentNovelty)
                  || (noveltySlowEnv <= referenceFloor && out.frontRatio <= quietFrontRatioLimit);

    out.inHardHold = markers.advanceHitAge (block.retriggerSamples);
    gates.sameAsLastFire = lastFireTimingSample >= 0 && clock.timingSample - lastFireTimingSample < minOnsetSpacing;

    const auto s = std::min (1.0f, std::max (0.0f, block.sensitivity));
    out.ratioNeeded = 1.0f + sensitivityRatioSpan * (1.0f - s) * (1.0f - s);
    out.effectiveThreshold = std::min (block.thresholdAmp * out.ratioNeeded, 1.0f);

    gates.novelty = std::max (0.0f, out.normalizedTimingNovelty);
    gates.rise = std::max (0.0f, out.frontRise);
    gates.start = gates.novelty >= noveltyGate && gates.rise >= minFrontRise && gates.band;
    gates.front = gates.start || (gates.novelty >= weakNoveltyGate && (gates.rise >= minFrontRise || gates.band));
    return gates;
}

// Keeps or moves the pending front start, starts a tracker on a front (or a fresh front of a slow
// attack's tracker), follows the trigger signal's marks and starts one on a dark hit no tracker followed.
void TransientDetector::startOrHandOver (const DetectorClock& clock, const SampleGates& gates) noexcept
{
    const auto now = clock.timingSample;

    // A stale front start is forgotten, or gives way to a rise that came near the threshold since.
    if (! tracker.frontTrackerActive && markers.pendingFrontStart >= 0
        && (now - markers.pendingFrontStart > rates.lookAheadSamples || gates.quiet))
        markers.pendingFrontStart = frontStartAfterStale (now, gates.quiet);

    if (gates.start && markers.pendingFrontStart < 0)
        markers.pendingFrontStart = now;

    if (! tracker.frontTrackerActive && gates.start)
    {
        if (startsOwnBrightFront (now))
            markers.pendingFrontStart = now;

        startFrontTracker (now, triggerSignal);
        tracker.frontTrackerOwnOnset = now - markers.pendingFrontStart <= rates.window1Ms;
        report (DetectorDecisionPoint::candidateStart, {}, clock);
    }

    // A tracker that follows a slow attack past its usual life takes a fresh front in that attack.
    if (fronttracker::rearmsOnFreshFront (tracker.frontTrackerActive, gates.start, now, tracker.frontTrackerStartSample, rates.longestFrontTracker))
        tracker.frontTrackerStartSample = now;

    markers.followTrigger (now, triggerSignal, triggerSignal < fronttracker::TriggerLevels::weakSoundShareOfThreshold * outputs.effectiveThreshold);
    markers.followThresholdRun (now, isTriggerOverThreshold());

    // A dark hit rising over the threshold out of a weak sound with no tracker to follow it; only
    // after a tracker gave up with none started since: the test stays off the common path.
    if (markers.lastGiveUpSample >= 0 && markers.triggerOverThresholdSince >= 0 && ! tracker.frontTrackerActive
        && darkHitRoseUnfollowed (clock, gates.novelty, gates.band))
        startOnUnfollowedRise (clock);
}

// A ready hit passes when the retrigger time since the last hit has run and it is neither held
// off, too close to the last onset, nor on the sample of the last fire; else it is rejected.
AcceptedOnset TransientDetector::acceptOrReject (const DetectorClock& clock, const OnsetDecision& decision, bool sameAsLastFire) noexcept
{
    const auto onset = decision.onsetSample >= 0 ? decision.onsetSample : decision.peakSample;
    const auto tooClose = markers.lastAcceptedOnset >= 0 && onset - markers.lastAcceptedOnset < minOnsetSpacing;
    const auto retriggerPassed = markers.lastAcceptedOnset < 0 || onset - retriggerReference() >= block.retriggerSamples;
    const auto timingPassed = markers.acceptHoldoffSamples <= 0 && ! tooClose && ! sameAsLastFire;

    if (retriggerPassed && timingPassed)
        return accept (clock, decision, onset);

    report (DetectorDecisionPoint::rejected, gatesOf (decision), clock);
    markers.pendingFrontStart = -1;
    return {};
}

bool TransientDetector::updateFrontTracker (const DetectorClock& clock, bool frontGate, bool bandGate, float n, float r,
                                            OnsetDecision& decision) noexcept
{
    const auto now = clock.timingSample;
    auto& t = tracker;

    t.frontTrackerPeakSignal = std::max (t.frontTrackerPeakSignal, triggerSignal);
    t.frontTrackerInputPeak = std::max (t.frontTrackerInputPeak, outputs.rawInputPeak);

    if (t.frontTrackerInputOverThresholdSample < 0 && t.frontTrackerInputPeak >= block.thresholdAmp)
        t.frontTrackerInputOverThresholdSample = now;

    if (t.frontTrackerInputBodySample < 0 && t.frontTrackerInputPeak >= fronttracker::TriggerLevels::softHitInputOverThreshold * block.thresholdAmp)
        t.frontTrackerInputBodySample = now;

    if (frontGate)
        ++t.frontTrackerDurationSamples;

    if (n > t.frontTrackerPeakNovelty)
    {
        t.frontTrackerPeakNovelty = n;
        t.frontTrackerPeakSample = now;
    }

    t.frontTrackerFrontRiseEvidence = std::max (t.frontTrackerFrontRiseEvidence, r);
    t.frontTrackerBandMask |= outputs.bandMask;

    if (bandGate || countBits (t.frontTrackerBandMask) >= 2)
        t.frontTrackerBandConfirmed = true;

    const auto ratio = t.frontTrackerPeakSignal / std::max (1.0e-6f, block.thresholdAmp);
    t.frontTrackerQuietSamples = frontGate ? 0 : t.frontTrackerQuietSamples + 1;

    const auto evidence = t.frontTrackerPeakNovelty >= minPeakNovelty
                          && t.frontTrackerFrontRiseEvidence >= minFrontRise
                          && t.frontTrackerDurationSamples >= minTrackerDuration
                          && t.frontTrackerBandConfirmed;
    const auto age = now - t.frontTrackerStartSample;
    const auto overThreshold = t.frontTrackerPeakSignal >= block.thresholdAmp
                               && t.frontTrackerPeakSignal >= outputs.effectiveThreshold
                               && ratio >= outputs.ratioNeeded;
    const auto softHitAttack = evidence && ! overThreshold && age > rates.longestFrontTracker ? softHitBodyAttack (clock) : -1;
    const auto ready = evidence && (overThreshold || softHitAttack >= 0);

    const auto lifeAge = now - trackerLifeStart();
    const auto expired = lifeAge > rates.longestFrontTracker
                         && (lifeAge > rates.longestRisingFrontTracker || ! isSlowAttackStillRising());

    if (ready)
    {
        decision.peakSample = t.frontTrackerPeakSample >= 0 ? t.frontTrackerPeakSample : t.frontTrackerStartSample;
        decision.onsetSample = softHitAttack >= 0 ? softHitAttack
                                                  : onsetOfThresholdJump (t.frontTrackerOnsetSample >= 0 ? t.frontTrackerOnsetSample : decision.peakSample, clock);
        decision.peakSignal = t.frontTrackerPeakSignal;
        decision.peakNovelty = t.frontTrackerPeakNovelty;
        decision.frontRiseEvidence = t.frontTrackerFrontRiseEvidence;
        decision.durationSamples = t.frontTrackerDurationSamples;
        decision.bandConfirmed = t.frontTrackerBandConfirmed;
        decision.slowAttack = age > rates.longestFrontTracker;
        decision.strength = std::min (maxHitStrength, std::max (minHitEvidence, ratio));

        markers.pendingFrontStart = decision.onsetSample;
        resetFrontTracker();
        return true;
    }

    if (expired && t.frontTrackerQuietSamples < trackerQuietSamplesToEnd && handsOverToRiseOutOfWeakSound (now))
    {
        markers.pendingFrontStart = t.frontTrackerOnsetSample;
        return false;
    }

    if (t.frontTrackerQuietSamples >= trackerQuietSamplesToEnd || expired)
    {
        report (DetectorDecisionPoint::candidateGivenUp, gatesOfTracker(), clock);
        markers.lastGiveUpSample = now;
        resetFrontTracker();
        return false;
    }

    markers.pendingFrontStart = t.frontTrackerOnsetSample;
    return false;
}

void TransientDetector::startFrontTracker (int64_t now, float peakSignal) noexcept
{
    // A fresh tracker from now, its onset at the pending front start.
    tracker = {};
    tracker.frontTrackerActive = true;
    tracker.frontTrackerStartSample = tracker.frontTrackerPeakSample = now;
    tracker.frontTrackerOnsetSample = markers.pendingFrontStart;
    tracker.frontTrackerPeakSignal = peakSignal;
    markers.lastGiveUpSample = -1;
}

bool TransientDetector::isTriggerOverThreshold() const noexcept
{
    return triggerSignal >= outputs.effectiveThreshold && triggerSignal >= block.thresholdAmp;
}

bool TransientDetector::darkHitRoseUnfollowed (const DetectorClock& clock, float n, bool bandGate) const noexcept
{
    const auto gainAt = [this, &clock] (int b) { return historyAt (History::appliedGain, b, clock); };
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    return fronttracker::darkHitRoseUnfollowed (clock.timingSample, markers, ! (n < noveltyGate), bandGate, bands.fastEnv[0], bands.fastEnv[1],
                                                bands.fastEnv[2], block.thresholdAmp, clock.maxBack(), rates, gainAt, inputPeakAt);
}

void TransientDetector::startOnUnfollowedRise (const DetectorClock& clock) noexcept
{
    // Starts a tracker as the usual start would; the rise over the threshold is its front's evidence.
    // A start still pending within a body hold ahead of the rise is the hit's own front (a slow kick
    // building up); an older one belongs to the sound whose tracker gave up (bleed some 15 ms ahead),
    // and the hit dates from where its rise left the weak sound.
    const auto now = clock.timingSample;
    const auto ownFront = markers.pendingFrontStart >= 0 && markers.lastWeakTriggerSample - markers.pendingFrontStart <= rates.longestRisingFrontTracker;
    markers.pendingFrontStart = ownFront ? markers.pendingFrontStart : markers.lastWeakTriggerSample;
    startFrontTracker (now, std::max (triggerSignal, markers.triggerPeakSinceWeak));
    tracker.frontTrackerFrontRiseEvidence = minFrontRise;
    report (DetectorDecisionPoint::candidateStart, {}, clock);
}

int64_t TransientDetector::trackerLifeStart() const noexcept
{
    return fronttracker::trackerLifeStart (tracker, bands.fastEnv[0], bands.fastEnv[1], bands.fastEnv[2], rates);
}

bool TransientDetector::handsOverToRiseOutOfWeakSound (int64_t now) noexcept
{
    // The tracker takes the rise as a new tracker would, with the pending front start as its onset
    // (the onset search and the threshold jump date the hit from there); it keeps the front rise and
    // band evidence it saw, everything else starts afresh.
    auto& t = tracker;

    if (! fronttracker::handsOverToRise (now, markers, t.frontTrackerStartSample, triggerSignal, outputs.effectiveThreshold, rates.window1Ms))
        return false;

    t.frontTrackerStartSample = t.frontTrackerPeakSample = now;
    t.frontTrackerPeakSignal = triggerSignal;
    t.frontTrackerPeakNovelty = 0.0f;
    t.frontTrackerDurationSamples = 0;
    t.frontTrackerQuietSamples = 0;
    return true;
}

int64_t TransientDetector::onsetOfThresholdJump (int64_t frontStart, const DetectorClock& clock) const noexcept
{
    const auto gainAt = [this, &clock] (int b) { return historyAt (History::appliedGain, b, clock); };
    return fronttracker::onsetOfThresholdJump (frontStart, clock.timingSample, markers, outputs.effectiveThreshold, clock.maxBack(), rates, gainAt);
}

bool TransientDetector::startsOwnBrightFront (int64_t now) const noexcept
{
    return fronttracker::startsOwnBrightFront (now, markers, outputs.effectiveThreshold, bands.fastEnv[0], bands.fastEnv[1], bands.fastEnv[2],
                                               rates.window1Ms);
}

int64_t TransientDetector::frontStartAfterStale (int64_t now, bool quiet) const noexcept
{
    return fronttracker::frontStartAfterStale (now, quiet, markers, outputs.effectiveThreshold, rates);
}

int64_t TransientDetector::retriggerReference() const noexcept
{
    return fronttracker::retriggerReference (markers);
}

bool TransientDetector::attackBelongsToFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept
{
    const auto peakAroundAt = [this, &clock] (int b) { return peakAround (b, 0.0f, clock); };
    return fronttracker::attackBelongsToFront (attackBack, peakSample, clock.timingSample, clock.maxBack(), peakAroundAt);
}

bool TransientDetector::isDarkSoftHitSoFar() const noexcept
{
    return fronttracker::isDarkSoftHitSoFar (tracker, outputs.effectiveThreshold, block.thresholdAmp, bands.fastEnv[0], bands.fastEnv[1],
                                             bands.fastEnv[2], rates.window1Ms);
}

int64_t TransientDetector::softHitBodyAttack (const DetectorClock& clock) const noexcept
{
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };
    return fronttracker::softHitBodyAttack (isDarkSoftHitSoFar(), tracker, clock.timingSample, triggerSignal, clock.maxBack(), rates, inputPeakAt);
}

bool TransientDetector::isSlowAttackStillRising() const noexcept
{
    // A soft, rounded attack (a kick's body building up) reaches the threshold only some
    // milliseconds after its front began; while the input is still above its slow follower
    // and the trigger signal is near the threshold, the tracker follows it up to the body hold.
    const auto& b = bands;
    const auto rising = b.fastEnv[0] + b.fastEnv[1] + b.fastEnv[2] > b.slowEnv[0] + b.slowEnv[1] + b.slowEnv[2];
    return rising && (tracker.frontTrackerPeakSignal >= fronttracker::TriggerLevels::slowAttackShareOfThreshold * outputs.effectiveThreshold || isDarkSoftHitSoFar());
}

int TransientDetector::slowAttackOnsetBack (const OnsetDecision& decision, int64_t onset, int refinedBack,
                                            const DetectorClock& clock) const noexcept
{
    // The search dates a slow attack to its strongest novelty, some milliseconds into the rise;
    // the front the tracker followed from its start is the drum's own attack, when it is near.
    // A front that began in weak noise ahead of the attack shows the attack where it rose out of
    // the noise (the search may have found that already).
    if (! decision.slowAttack || onset < 0)
        return refinedBack;

    const auto frontBack = std::min ((int64_t) clock.maxBack(), clock.timingSample - onset);

    if (frontBack <= refinedBack || frontBack - refinedBack > rates.slowAttackOnsetReach)
        return refinedBack;

    return std::max (refinedBack, attackOfFront ((int) frontBack, clock));
}

AcceptedOnset TransientDetector::accept (const DetectorClock& clock, const OnsetDecision& decision, int64_t onset) noexcept
{
    const auto now = clock.timingSample;

    if (markers.pendingFrontStart < 0 || markers.pendingFrontStart > now)
        markers.pendingFrontStart = onset;

    // The hit is dated before its decision is reported, so the report can name the rule that dated it.
    const auto dated = datedAcceptedOnset (clock, decision, onset);
    const auto back = dated.back;
    const auto level = dated.level;
    const auto evidence = dated.evidence;
    markers.lastDatingRule = dated.rule;

    report (DetectorDecisionPoint::accepted, gatesOf (decision), clock);
    markers.acceptHoldoffSamples = minOnsetSpacing;
    markers.samplesSinceAcceptedHit = 0;
    candidates.clear();

    markers.refinedOnsetLevelSample = markers.previousRefinedOnset = now - back;
    markers.refinedOnsetLevel = level;
    candidates.add (now - back, level, evidence);
    markers.pendingFrontStart = -1;
    markers.lastAcceptedOnset = now - back;
    markers.lastAcceptedPeakSample = attackBelongsToFront (clock, back, decision.peakSample) || attackSwellsIntoFront (clock, back, decision.peakSample)
                                 ? decision.peakSample
                                 : -1;

    AcceptedOnset result;
    result.accepted = true;
    result.onsetSample = now - back;
    result.back = back;
    result.level = level;
    result.evidence = evidence;

    const auto distance = (int) std::max ((int64_t) 0, now - markers.lastAcceptedOnset);
    result.linkHostOnsetSample = clock.hostSample >= 0 ? clock.hostSample - distance : -1;
    result.linkLevel = std::min (1.0f, std::max (0.0f, peakAround (distance, markers.refinedOnsetLevel, clock)));
    return result;
}

// Refines the onset by searching backwards through the look-ahead history.
TransientDetector::RefinedOnset TransientDetector::datedAcceptedOnset (const DetectorClock& clock, const OnsetDecision& decision,
                                                                       int64_t onset) noexcept
{
    const auto now = clock.timingSample;
    const auto historyFull = clock.validSamples == clock.latency;
    auto refined = historyFull ? findRefinedOnset (clock) : RefinedOnset {};

    if (refined.found)
    {
        const auto slowAttackBack = slowAttackOnsetBack (decision, onset, refined.back, clock);

        if (slowAttackBack != refined.back)
            refined.rule = DatingRule::slowAttackFront;

        refined.back = slowAttackBack;
        refined.evidence = std::max (minHitEvidence, refined.evidence);
        return refined;
    }

    // The tracker's own onset, also while the history is still filling: its peak sample
    // (the largest novelty) lies some samples into the hit.
    RefinedOnset own;
    own.back = (int) std::min ((int64_t) clock.maxBack(), std::max ((int64_t) 0, now - std::max ((int64_t) 0, onset)));
    own.rule = DatingRule::trackerOnset;

    if (historyFull)
    {
        const auto lobe = firstLobeOfUnconfirmedHit (own.back, clock);
        own.back = lobe.back;
        own.rule = lobe.rule;
    }

    own.level = peakAround (own.back, historyAt (History::rawInputPeak, own.back, clock), clock);
    own.evidence = std::max (minHitEvidence, decision.strength);
    return own;
}
