#include "TransientDetector.h"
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
// A candidate still rising at the end of the tracker's usual life keeps being followed only
// when its trigger signal already came this close to the threshold.
constexpr float slowAttackShareOfThreshold = 0.65f;
// A trigger signal below this share of the threshold belongs to a sound too weak to be a hit
// (bleed, a hat, the last of a tail); a front whose trigger signal stayed below the second share
// until a hit jumped out of it was such a sound, not the hit's own click.
constexpr float weakSoundShareOfThreshold = 0.35f;
constexpr float weakFrontShareOfThreshold = 0.4f;
// The suppressor held the front start at most this far down: a weak trigger there is a weak sound.
constexpr float openSuppressorGain = 0.5f;
// The input level around an accepted hit's attack reaches at least this share of the level around
// its tracker's strongest novelty when both belong to the one sound.
constexpr float ownAttackShareOfFrontLevel = 0.45f;
// A tracker that followed only a weak sound hands over, as it expires, to a rise out of that
// sound's level that began at most this many milliseconds earlier.
constexpr int handOverReachMs = 3;
// A soft hit of a dark kick (-7 to -10 dB): the balance and the onset drive weigh down the low band
// its body lives in, so its trigger signal peaks under the threshold on the click (at a third of it
// or more), and the body, some 13 ms in, comes after the tracker's usual life with the drive faded.
// Its input itself stands well over the threshold: a kick 10 dB under a full one peaks at twice it
// and more, while bleed and hats 20 dB down stay under the threshold itself. A tracker on such a
// front whose input rose over the threshold follows the body while it rises, up to the body hold,
// and is ready once the input reaches this multiple of the threshold, out of a millisecond ahead of
// its front that stayed below this share of it (a tail or a swell of a hit's own ringing does not).
constexpr float softHitShareOfThreshold = 0.35f;
constexpr float softHitInputOverThreshold = 2.1f;
constexpr float softHitQuietAheadShare = 0.25f;
// A tracker may start some milliseconds into such a kick's attack (on the rise to its second lobe, or
// where the suppressor let the attack through), so the millisecond just ahead of its front holds the
// kick's own rise. The quiet millisecond may then lie up to this much further ahead, where it must stay
// below this lower share of the input: a tail or a hat that hides the kick's first lobe leaves none
// that quiet, and a hit whose attack cannot be seen would be dated late. The hit's attack is where its
// input first reaches this share of the body after that quiet millisecond (the share a hit's own
// attack is measured at), not the tracker's late start.
constexpr int softHitQuietReachMs = 4;
constexpr float softHitFarQuietShare = 0.15f;
constexpr float softHitAttackShareOfBody = 0.1f;
// A body builds up: its input stood over the threshold for some milliseconds before it reached that
// multiple. A hit that jumps out of a weak sound ahead of it, or a kick whose click alone brings the
// input there, crosses both within a millisecond; its own front dates it the usual way.
constexpr int softHitBodyBuildMs = 2;
// The body rises while the trigger signal falls back from the click's peak; a loud hit rising out of
// a sound ahead of it drives the trigger signal up with it.
constexpr float softHitTriggerFallenShare = 0.75f;
// A front start pending from an earlier sound that rose past a weak front's level (a hat, the other
// drum's bleed) more than this long ago is not the attack of a bright front starting now: on a
// snare-like front the high bands stand this far over the low band, while a kick's body growing
// out of an earlier click keeps the low band leading.
constexpr int ownBrightFrontAfterMs = 8;
constexpr float ownBrightFrontHighOverLow = 3.0f;
// A kick whose beater first pushes the head in one slow lobe, some milliseconds long and far below
// the body, starts a tracker on that push while its input is still under the threshold. Its trigger
// signal reaches the threshold only on the body's second or third half-cycle, after the body hold
// counted from the push; the tracker has expired by then, no new one starts on the same front, and
// the hit sounds on its main swing some 30 ms in, out of the look-ahead's reach. A tracker on such a
// dark front counts its life from where its input first reached the threshold, when that came at
// most this long after its start: with the body hold after it, the hit is still accepted within the
// look-ahead and can be dated to its front.
constexpr int slowLeadLifeMs = 6;
// The lead lasts at least this long before the input reaches the threshold: a click or a body that
// gets there within a millisecond or so of the tracker's start is no slow push, and its tracker keeps
// the usual life.
constexpr int slowLeadLeastMs = 2;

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

    // A tracker that follows a slow attack past its usual life takes a fresh front in that
    // attack (a kick's body rising after its click) as a new tracker would: while it is active no
    // tracker can start on that front, and it expires a body hold after its start, just before the
    // body of a soft kick reaches the threshold. It keeps the attack's onset and its evidence.
    if (tracker.frontTrackerActive && gates.start && now - tracker.frontTrackerStartSample > rates.longestFrontTracker)
        tracker.frontTrackerStartSample = now;

    markers.followTrigger (now, triggerSignal, triggerSignal < weakSoundShareOfThreshold * outputs.effectiveThreshold);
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

    if (t.frontTrackerInputBodySample < 0 && t.frontTrackerInputPeak >= softHitInputOverThreshold * block.thresholdAmp)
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
    // A hat or bleed struck into a kick's tail reopens the suppressor, and the jump of the reopen
    // lifts the slow novelty envelope; its tracker gives up under the threshold. A dark, clickless
    // kick some 10-15 ms later rises so smoothly that its front score stays flat: no tracker starts
    // on it while its trigger signal climbs from a weak sound's level to well over the threshold,
    // and a clearly played hit is missed. A trigger signal that has stood over the threshold for a
    // millisecond with no tracker following it, within the look-ahead of a tracker giving up on a
    // sound ahead of it (before the rise left the weak level: a hit's own tracker that gave up on its
    // front waits for its body), is such a hit when it rose out of a weak sound's level within a
    // tracker's life with the suppressor open (the input's own rise, not a reopen), the low band
    // leads, and the input since reached a soft kick's body level (bleed and hats 20 dB down stay
    // under the threshold itself). A usual start comes well within that millisecond.
    const auto now = clock.timingSample;
    const auto& b = bands;
    const auto since = markers.triggerOverThresholdSince;

    if (since < 0 || now - since < rates.window1Ms || markers.lastGiveUpSample < 0 || now - markers.lastGiveUpSample > rates.lookAheadSamples
        || markers.lastWeakTriggerSample < 0 || since - markers.lastWeakTriggerSample > rates.longestFrontTracker
        || markers.lastGiveUpSample > markers.lastWeakTriggerSample
        || n < noveltyGate || ! bandGate || b.fastEnv[0] < std::max (b.fastEnv[1], b.fastEnv[2]))
        return false;

    const auto riseBack = (int) std::min ((int64_t) clock.maxBack(), now - markers.lastWeakTriggerSample);

    if (historyAt (History::appliedGain, riseBack, clock) < openSuppressorGain)
        return false;

    float inputPeak = 0.0f;

    for (int back = 0; back <= riseBack; ++back)
        inputPeak = std::max (inputPeak, historyAt (History::rawInputPeak, back, clock));

    return inputPeak >= softHitInputOverThreshold * block.thresholdAmp;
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
    // A tracker that started on a slow lead of a dark front (see slowLeadLifeMs) lives from where its
    // input reached the threshold; any other from its start. Its whole life stays within the
    // look-ahead (a short one in live mode leaves little room for the move).
    const auto& t = tracker;
    const auto& b = bands;
    const auto darkOwnFront = t.frontTrackerOwnOnset && b.fastEnv[0] >= std::max (b.fastEnv[1], b.fastEnv[2]);
    const auto crossedAfterStart = t.frontTrackerInputOverThresholdSample - t.frontTrackerStartSample;
    const auto longestMove = std::min (slowLeadLifeMs * rates.window1Ms, rates.lookAheadSamples - rates.longestRisingFrontTracker);
    return darkOwnFront && crossedAfterStart >= (int64_t) slowLeadLeastMs * rates.window1Ms && crossedAfterStart <= (int64_t) longestMove
               ? t.frontTrackerInputOverThresholdSample
               : t.frontTrackerStartSample;
}

bool TransientDetector::handsOverToRiseOutOfWeakSound (int64_t now) noexcept
{
    // A hat or bleed a few milliseconds ahead of a hit starts a tracker, and its novelty lifts the
    // slow novelty envelope so far that the hit's own front score stays flat through its attack:
    // once that tracker expires, no tracker can start on the hit, and a clearly played hit is
    // missed. A tracker whose trigger signal stayed at a weak sound's level until a rise out of it
    // began just now hands over to that rise as a new tracker would, with the pending front start
    // as its onset (the onset search and the threshold jump date the hit from there); it keeps
    // the front rise and band evidence it saw, everything else starts afresh. A weak sound that
    // stays weak, or a hit's own tail (whose trigger signal was not weak), hands over nothing.
    auto& t = tracker;
    const auto riseStart = markers.lastWeakTriggerSample;
    const auto roseJustNow = riseStart >= 0 && now - riseStart <= (int64_t) handOverReachMs * rates.window1Ms
                             && riseStart - t.frontTrackerStartSample >= rates.window1Ms;

    if (! roseJustNow || markers.frontTriggerPeakBeforeJump >= weakFrontShareOfThreshold * outputs.effectiveThreshold
        || triggerSignal <= markers.frontTriggerPeakBeforeJump)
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
    // A front that began on a weak sound (bleed from another drum, a hat) and stayed weak until a
    // hit jumped from there to the threshold within about a millisecond would date the hit to the
    // weak sound. The hit begins where its jump began. (A drum's own click that came nearer the
    // threshold is not weak: a body that follows it keeps the click's start.) A front the
    // suppressor held down keeps its start: a hidden attack looks weak to the trigger signal too.
    const auto now = clock.timingSample;
    const auto jumpStart = markers.lastWeakTriggerSample;

    const auto jumpedOutOfWeakFront = jumpStart >= 0 && now - jumpStart <= rates.thresholdJumpSamples
                                      && markers.frontTriggerPeakBeforeJump < weakFrontShareOfThreshold * outputs.effectiveThreshold;

    if (! jumpedOutOfWeakFront || jumpStart - frontStart < rates.window1Ms)
        return frontStart;

    const auto frontBack = (int) std::min ((int64_t) clock.maxBack(), now - frontStart);
    return historyAt (History::appliedGain, frontBack, clock) >= openSuppressorGain ? jumpStart : frontStart;
}

bool TransientDetector::startsOwnBrightFront (int64_t now) const noexcept
{
    // A tracker starting on a bright front would take over a start still pending from an earlier
    // sound whose trigger rose past a weak front's level: the threshold jump, seeing no weak front,
    // keeps that start, and the onset search spanning that sound can date the hit onto it (a snare
    // some 10-20 ms after a hat or the kick's bleed). Such a front dates from itself. A weak sound
    // ahead keeps the old start, where the threshold jump finds the hit (a loud snare whose tracker
    // started on a hat just ahead of it), and so does a dark front (a kick's body rising out of its
    // own click or out of a hat ahead of it).
    const auto oldStart = markers.pendingFrontStart >= 0 && now - markers.pendingFrontStart > (int64_t) ownBrightFrontAfterMs * rates.window1Ms;
    const auto soundNearThreshold = markers.frontTriggerPeak >= weakFrontShareOfThreshold * outputs.effectiveThreshold;
    const auto bright = ownBrightFrontHighOverLow * bands.fastEnv[0] < std::max (bands.fastEnv[1], bands.fastEnv[2]);
    return oldStart && soundNearThreshold && bright;
}

int64_t TransientDetector::frontStartAfterStale (int64_t now, bool quiet) const noexcept
{
    // A front start from an earlier sound (a hat, bleed) can still be pending when a soft attack
    // begins: the attack sets no start of its own and runs on under the threshold until the old
    // start goes stale. Forgotten outright, the attack's start is lost, and its body, crossing
    // the threshold some 17 ms later, is dated onto itself. While the front goes on, its start
    // moves to the newest rise out of a weak sound's level that came as near the threshold as a
    // slow attack still followed: the rise since the trigger signal was last weak, or else the
    // first rise since the old start. A sound that stays weak moves nothing, and neither does a
    // rise within a millisecond of the old start: that is the old sound's own.
    if (quiet)
        return -1;

    const auto nearThreshold = slowAttackShareOfThreshold * outputs.effectiveThreshold;
    const auto isFresh = [this, now] (int64_t sample)
    {
        return sample - markers.pendingFrontStart >= rates.window1Ms && now - sample <= rates.lookAheadSamples;
    };
    int64_t start = -1;

    if (isFresh (markers.firstRiseFromWeakSample) && markers.frontTriggerPeak >= nearThreshold)
        start = markers.firstRiseFromWeakSample;

    if (isFresh (markers.lastWeakTriggerSample) && markers.triggerPeakSinceWeak >= nearThreshold)
        start = std::max (start, markers.lastWeakTriggerSample);

    return start;
}

int64_t TransientDetector::retriggerReference() const noexcept
{
    // An accepted hit may be dated back to its own attack more than the retrigger time before
    // the front its tracker followed (a soft attack whose body crossed the threshold later).
    // That front goes on after the acceptance and starts new candidates at once: timed from the
    // attack alone, the same front would pass as a new hit. Then the retrigger time runs from
    // the tracker's strongest novelty.
    return std::max (markers.lastAcceptedOnset, markers.lastAcceptedPeakSample);
}

bool TransientDetector::attackBelongsToFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept
{
    // A drum's own attack carries a good share of the level its body reaches; a weak sound the
    // onset was dated onto (bleed, a tail ahead of the hit) stays far below a hit that follows
    // it, and that hit's front is a new hit.
    if (peakSample < 0)
        return false;

    const auto peakBack = (int) std::min ((int64_t) clock.maxBack(), std::max ((int64_t) 0, clock.timingSample - peakSample));
    return peakAround (attackBack, 0.0f, clock) >= ownAttackShareOfFrontLevel * peakAround (peakBack, 0.0f, clock);
}

bool TransientDetector::isDarkSoftHitSoFar() const noexcept
{
    // A tracker dated to its own front whose trigger came near enough the threshold, whose input
    // rose over the threshold and has not jumped to a body's level at once, with the low band leading
    // (a kick's body; a snare's is brighter).
    const auto& t = tracker;
    const auto& b = bands;
    const auto bodyBuilds = t.frontTrackerInputBodySample < 0
                            || t.frontTrackerInputBodySample - t.frontTrackerInputOverThresholdSample >= (int64_t) softHitBodyBuildMs * rates.window1Ms;
    return t.frontTrackerOwnOnset
           && t.frontTrackerPeakSignal >= softHitShareOfThreshold * outputs.effectiveThreshold
           && t.frontTrackerInputPeak >= block.thresholdAmp
           && b.fastEnv[0] >= std::max (b.fastEnv[1], b.fastEnv[2])
           && bodyBuilds;
}

int64_t TransientDetector::softHitBodyAttack (const DetectorClock& clock) const noexcept
{
    // Such a tracker's input reached a soft hit's body level within the body hold of its front, while
    // the trigger signal fell back, out of quiet ahead of the front. The hit is dated to where it rose
    // out of that quiet; -1 when the tracker holds no such hit.
    const auto& t = tracker;

    if (! isDarkSoftHitSoFar() || t.frontTrackerInputBodySample < 0 || t.frontTrackerOnsetSample < 0
        || clock.timingSample - t.frontTrackerOnsetSample > rates.longestRisingFrontTracker
        || triggerSignal > softHitTriggerFallenShare * t.frontTrackerPeakSignal)
        return -1;

    const auto frontBack = (int) std::min ((int64_t) clock.maxBack(), clock.timingSample - t.frontTrackerOnsetSample);
    const auto inputPeakAt = [this, &clock] (int b) { return historyAt (History::rawInputPeak, b, clock); };

    // The newest millisecond ahead of the front, within the reach, whose input stays below the level.
    const auto quietEdgeWithin = [&] (int reachMs, float level)
    {
        const auto oldest = std::min (clock.maxBack(), frontBack + (1 + reachMs) * rates.window1Ms);

        for (int b = frontBack + 1, run = 0; b <= oldest; ++b)
        {
            run = inputPeakAt (b) < level ? run + 1 : 0;

            if (run >= rates.window1Ms)
                return b - rates.window1Ms + 1;
        }

        return -1;
    };

    auto quietEdge = quietEdgeWithin (0, softHitQuietAheadShare * t.frontTrackerInputPeak);

    if (quietEdge < 0)
        quietEdge = quietEdgeWithin (softHitQuietReachMs, softHitFarQuietShare * t.frontTrackerInputPeak);

    if (quietEdge < 0)
        return -1;

    auto attackBack = frontBack;

    for (int b = quietEdge - 1; b > frontBack; --b)
    {
        if (inputPeakAt (b) >= softHitAttackShareOfBody * t.frontTrackerInputPeak)
        {
            attackBack = b;
            break;
        }
    }

    return clock.timingSample - attackBack;
}

bool TransientDetector::isSlowAttackStillRising() const noexcept
{
    // A soft, rounded attack (a kick's body building up) reaches the threshold only some
    // milliseconds after its front began; while the input is still above its slow follower
    // and the trigger signal is near the threshold, the tracker follows it up to the body hold.
    const auto& b = bands;
    const auto rising = b.fastEnv[0] + b.fastEnv[1] + b.fastEnv[2] > b.slowEnv[0] + b.slowEnv[1] + b.slowEnv[2];
    return rising && (tracker.frontTrackerPeakSignal >= slowAttackShareOfThreshold * outputs.effectiveThreshold || isDarkSoftHitSoFar());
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
