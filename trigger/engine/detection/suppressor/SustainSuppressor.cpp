#include "SustainSuppressor.h"
#include <algorithm>
#include <cmath>

using detectorsteps::clampTo;
using detectorsteps::followEnvelope;

namespace
{
float logFloor (float value) noexcept { return std::log (std::max (1.0e-7f, value)); }

/** How far the first level stands over the second, as a natural log ratio (0 where it does not). */
float logRatio (float level, float reference) noexcept { return std::max (0.0f, logFloor (level) - logFloor (reference)); }

float decibelsToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// A tail swell comes within this time of the hit whose tail it is; a hit after a longer
// gap reopens on the broadband test alone.
constexpr int swellZoneMs = 60;
// A low kick's ringing may swell again 45-61 ms after its stroke, to the level of its first body,
// and its voice may start up to 8 ms ahead of the stroke: such a late swell still falls within this
// time of the voice. Past the swell zone only a swell that stays dark and brings no click is held
// down there; a bright hit (a snare after a voice on bleed) or one with a click reopens as before.
constexpr int lateSwellZoneMs = 66;
// How long an attack in the high-passed input vouches for a broadband rise out of the tail.
constexpr int attackEvidenceMs = 8;
// A loud kick's beater may strike the head again some 30 ms after the stroke: a click sharp
// enough for the attack test, but with the drum still ringing at half its held peak or more,
// the broadband level barely climbs over the tail's crests (1.05-1.3 times) and the click
// barely over the tail's own highs. A new hit struck into a tail that loud either rises some
// twice over its crests (a roll 37 ms apart) or, in a dark tail that cancels part of its body,
// brings a click far above the tail's highs.
constexpr float restrikeLevelOfHeldPeak = 0.5f;
// Some kicks swell in their own ringing some 30-50 ms after the stroke, to twice the level of
// their first body: the broadband level climbs well over the tail's crests and the high-passed
// level climbs with it (the waves steepen), yet the swell stays dark, its high-passed peak over
// the last millisecond below this share of the broadband one (about 0.05). A new hit brings its
// click with it, as bright as its body or brighter (0.9-1.2 in a roll 37 ms apart).
constexpr float tailSwellHighShareMax = 0.2f;
// A soft kick's ringing swells 45-56 ms after its stroke in a tail under half its held peak: the
// high-passed level climbs with it only a little over the tail's highs (1.6-2.4 times), and the swell
// stays dark. A new hit brings a click that rises further, or is bright.
constexpr float swellClickRatioMax = 3.0f;
// A soft hit struck into a loud tail: its attack (a click in the high-passed input) lies within
// this window before its body, whose broadband rise is what clears the tail; a hat's or bleed's
// rise brings its own high-passed jump with it and so falls inside the quiet part.
constexpr int bodyAfterAttackMinMs = 6, bodyAfterAttackMaxMs = 30;
// A kick's body peaks some 14-17 ms after its click.
constexpr int clickToBodyMaxMs = 20;
// How recent the broadband rise must be, and how loud the body against the tail's held peak
// (-12 dB: a hit at -10 dB clears it, bleed at -20 dB does not).
constexpr int bodyRiseRecentMs = 2;
constexpr float bodyLevelOfHeldPeak = 0.25f;
// A distorted low drum whose pitch falls lengthens its half-waves, and its tail climbs by itself
// from some two fifths to three fifths of its held peak long after the stroke (about 105 ms in).
// The climb edges over the reopen reference (under 1.25 times it) without rising over the crests
// of the last 20 ms, and keeps the distorted tail's share of highs (0.3-0.4 of the broadband level
// over the last millisecond). A new hit in a tail that loud brings a click (a high-passed rise of
// 3 times or more within the attack evidence), rises over the crests, is bright (a snare), or,
// from a dark kick, brings a body far darker than that (0.02-0.07); a soft hit's own body, still
// building 10-30 ms after its stroke, lies in a young tail.
// The climb stays under four fifths of the held peak; a new hit into a tail that still keeps its
// highs reaches over that, even one whose click does not stand out of them.
constexpr float growthLevelOfHeldPeak = 0.4f, growthLevelOfHeldPeakMax = 0.8f;
constexpr int growthTailMinMs = 30;
constexpr float growthOverReferenceMax = 1.25f;
constexpr float growthClickRatio = 3.0f;
constexpr float growthHighShareMin = 0.17f, growthHighShareMax = 0.5f;
// The distorted tail's half-wave edges keep lifting its highs (a high-passed rise within the last
// 50 ms); a ringing snare's tail only fades, and a soft hit into it may bring no such rise at all.
constexpr int growthEdgeRecentMs = 50;
} // namespace

SuppressorSettings AdaptiveSustainSuppressor::readSettings (const DetectorTuning& t) noexcept
{
    SuppressorSettings s;
    s.depthDb = clampTo (t.suppressorMaxDepthDb.load(), 1.0f, 96.0f);
    s.rateDbPerMs = clampTo (t.suppressorRateDbPerMs.load(), 0.1f, 48.0f);
    s.releaseRateDbPerMs = clampTo (t.suppressorReleaseRateDbPerMs.load(), s.rateDbPerMs, 80.0f);
    s.holdDepthScale = clampTo (t.suppressorHoldDepthScale.load(), 0.0f, 12.0f);
    s.holdDepthOffsetDb = clampTo (t.suppressorHoldDepthOffsetDb.load(), 0.0f, 12.0f);
    s.reopenMinDepthDb = clampTo (t.suppressorReopenMinDepthDb.load(), 0.0f, s.depthDb);
    s.reopenBodyRatio = clampTo (t.suppressorReopenBodyRatio.load(), 1.0f, 1.5f);
    s.reopenMinLogRatio = clampTo (t.suppressorReopenMinLogRatio.load(), 0.0f, 0.5f);
    s.reopenMinLogRise = clampTo (t.suppressorReopenMinLogRise.load(), 0.0f, 0.1f);
    s.reopenReferenceRatio = clampTo (t.suppressorReopenReferenceRatio.load(), 1.0f, 3.0f);
    s.reopenHoldFraction = clampTo (t.suppressorReopenHoldFraction.load(), 0.0f, 0.25f);
    s.absoluteFloorDb = clampTo (t.suppressorAbsoluteFloorDb.load(), -140.0f, -24.0f);
    s.activityFraction = clampTo (t.suppressorActivityFraction.load(), 0.0f, 0.25f);
    return s;
}

float AdaptiveSustainSuppressor::process (float rawFramePeak, const SuppressorSettings& s, const DetectorRates& r) noexcept
{
    return process (rawFramePeak, -1.0f, -1, s, r);
}

float AdaptiveSustainSuppressor::process (float rawFramePeak, float attackPeak, int64_t samplesSinceAcceptedHit,
                                          const SuppressorSettings& s, const DetectorRates& r) noexcept
{
    auto& st = state;

    if (attackPeak >= 0.0f)
        attackRise.process (attackPeak, r.sampleRate);

    if (st.reopenCooldownSamples > 0)
        --st.reopenCooldownSamples;

    const auto x = std::max (0.0f, rawFramePeak);
    broadband.push (x, r.sampleRate);
    bodyRise.follow (broadband, r.sampleRate);
    strokeRise.follow (broadband, r.sampleRate);
    st.suppressorInputEnv = std::max (0.0f, followEnvelope (st.suppressorInputEnv, x, r.suppressorInputAttack, r.suppressorInputRelease));
    const auto e = st.suppressorInputEnv;

    const auto previousBody = st.suppressorBodyEnv;
    const auto previousFast = st.suppressorFastEnv;
    st.suppressorBodyEnv = std::max (0.0f, followEnvelope (st.suppressorBodyEnv, e, r.suppressorBodyAttack, r.suppressorBodyRelease));
    st.suppressorFastEnv = std::max (0.0f, followEnvelope (st.suppressorFastEnv, e, r.suppressorFastAttack, r.suppressorFastRelease));
    st.suppressorHoldEnv = std::max (st.suppressorFastEnv, st.suppressorHoldEnv - st.suppressorHoldEnv * r.suppressorHoldDecay);

    const auto body = st.suppressorBodyEnv;
    const auto fast = st.suppressorFastEnv;
    const auto hold = st.suppressorHoldEnv;

    // The log ratio of the fast to the body envelope, and its rise since the last sample, are
    // needed only where a level already stands over the tail: they are worked out there alone.
    const auto ratio = [&] { return logRatio (fast, body); };
    const auto rise = [&] { return std::max (0.0f, ratio() - logRatio (previousFast, previousBody)) * r.stepScale; };

    const auto absoluteFloor = s.absoluteFloorDb > -100.0f ? absoluteFloorGain.get (s.absoluteFloorDb) : 0.0f;
    const auto activityThreshold = std::max (hold * s.activityFraction, absoluteFloor);
    const auto active = e >= activityThreshold || fast >= activityThreshold;

    const auto standsOverTail = st.suppressorPhase == AdaptiveSustainSuppressorState::tail
                                && e >= std::max ({ hold * s.reopenHoldFraction, body * s.reopenBodyRatio,
                                                    st.suppressorReopenReferenceEnv * s.reopenReferenceRatio,
                                                    activityThreshold * 1.2f });
    const auto risesOverTail = standsOverTail
                               && active
                               && st.reopenCooldownSamples <= 0
                               && st.suppressorSuppressionDb >= s.reopenMinDepthDb
                               && body - previousBody > 1.0e-7f
                               && fast >= body * s.reopenBodyRatio
                               && ratio() >= s.reopenMinLogRatio && rise() >= s.reopenMinLogRise;
    // A swell held down in the swell zone stays held while it stands over the tail: it must not
    // reopen just because the zone ran out under it.
    const auto swellHeld = risesOverTail && swellCannotReopen (attackPeak, samplesSinceAcceptedHit, r);
    const auto stillHeld = heldSwell && standsOverTail;
    heldSwell = swellHeld || stillHeld;
    const auto risesOverBody = risesOverTail && ! swellHeld && ! stillHeld
                               && ! tailGrowsByItself (e, hold, attackPeak, r);
    const auto bodyOutOfTail = ! risesOverBody && active
                               && bodyRisesOverTail (e, fast, hold, activityThreshold, attackPeak, samplesSinceAcceptedHit, s, r);
    const auto reopens = risesOverBody || bodyOutOfTail;
    // A louder soft kick's body clears the body envelope itself and reopens through the test
    // above: with its attack a usual click-to-body time behind, its attack is reported the same way.
    const auto bodyOverBody = risesOverBody && attackPeak >= 0.0f
                              && attackRise.roseWithin (r.window1Ms * clickToBodyMaxMs)
                              && ! attackRise.roseWithin (r.window1Ms * bodyAfterAttackMinMs);
    const auto datable = bodyOutOfTail || bodyOverBody;
    reopenAttack = datable ? BodyReopenAttack { attackRise.samplesSinceRiseBegan(), attackRise.samplesSinceLastRise() }
                           : BodyReopenAttack {};

    if (reopens)
    {
        st.suppressorGain = 1.0f;
        startBody (r);
    }
    else if (st.suppressorPhase == AdaptiveSustainSuppressorState::body)
    {
        ++st.bodyAgeSamples;
        st.tailAgeSamples = 0;
        st.suppressorSuppressionDb = 0.0f;

        if (st.bodyAgeSamples >= r.bodyHoldSamples)
            st.suppressorPhase = AdaptiveSustainSuppressorState::tail;
    }
    else if (st.suppressorPhase == AdaptiveSustainSuppressorState::tail)
    {
        stepTail (active, hold, body, s, r.sampleRate);
    }
    else if (active)
    {
        startBody (r);
    }
    else
    {
        st.bodyAgeSamples = st.tailAgeSamples = 0;
        st.suppressorSuppressionDb = 0.0f;
    }

    const auto gain = smoothGain (s, r);
    st.suppressorReopenReferenceEnv = std::max (0.0f, followEnvelope (st.suppressorReopenReferenceEnv, e, r.suppressorReopenAttack, r.suppressorReopenRelease));
    return gain;
}

bool AdaptiveSustainSuppressor::swellCannotReopen (float attackPeak, int64_t samplesSinceAcceptedHit,
                                                   const DetectorRates& r) const noexcept
{
    if (attackPeak < 0.0f || samplesSinceAcceptedHit < 0 || samplesSinceAcceptedHit >= (int64_t) r.window1Ms * lateSwellZoneMs)
        return false;

    const auto evidence = r.window1Ms * attackEvidenceMs;
    const auto loudTail = state.suppressorInputEnv >= state.suppressorHoldEnv * restrikeLevelOfHeldPeak;
    const auto darkSwell = attackRise.newestLevel() < tailSwellHighShareMax * broadband.newestLevel();

    if (samplesSinceAcceptedHit >= (int64_t) r.window1Ms * swellZoneMs)
        return darkSwell && ! (attackRise.roseWithin (evidence) && attackRise.lastRiseHeight() >= swellClickRatioMax);

    return ! attackRise.roseWithin (evidence)
           || (loudTail && (! strokeRise.roseWithin (evidence) || darkSwell) && attackRise.lastRiseHeight() < strongClickRatio)
           || (darkSwell && attackRise.lastRiseHeight() < swellClickRatioMax);
}

bool AdaptiveSustainSuppressor::tailGrowsByItself (float e, float hold, float attackPeak, const DetectorRates& r) const noexcept
{
    const auto& st = state;

    if (attackPeak < 0.0f || e < growthLevelOfHeldPeak * hold || e >= growthLevelOfHeldPeakMax * hold
        || st.tailAgeSamples < r.window1Ms * growthTailMinMs || e >= growthOverReferenceMax * st.suppressorReopenReferenceEnv
        || bodyRise.roseWithin (r.window1Ms * bodyRiseRecentMs))
        return false;

    const auto click = attackRise.roseWithin (r.window1Ms * attackEvidenceMs) && attackRise.lastRiseHeight() >= growthClickRatio;
    const auto highs = attackRise.newestLevel(), broadbandLevel = broadband.newestLevel();
    return ! click && attackRise.roseWithin (r.window1Ms * growthEdgeRecentMs)
           && highs >= growthHighShareMin * broadbandLevel && highs < growthHighShareMax * broadbandLevel;
}

bool AdaptiveSustainSuppressor::bodyRisesOverTail (float e, float fast, float hold, float activityThreshold, float attackPeak,
                                                   int64_t samplesSinceAcceptedHit, const SuppressorSettings& s,
                                                   const DetectorRates& r) const noexcept
{
    // The body envelope still holds the previous hit's peak long after it: a soft hit's body is
    // measured against the tail's current level (the reopen reference) instead, and only at
    // full suppression past the swell zone, with the hit's own attack some ms behind it.
    const auto& st = state;
    const auto pastSwellZone = samplesSinceAcceptedHit < 0 || samplesSinceAcceptedHit >= (int64_t) r.window1Ms * swellZoneMs;

    return st.suppressorPhase == AdaptiveSustainSuppressorState::tail
           && st.reopenCooldownSamples <= 0
           && st.suppressorSuppressionDb >= s.depthDb - 0.01f
           && pastSwellZone
           && attackPeak >= 0.0f
           && attackRise.roseWithin (r.window1Ms * bodyAfterAttackMaxMs)
           && ! attackRise.roseWithin (r.window1Ms * bodyAfterAttackMinMs)
           && bodyRise.roseWithin (r.window1Ms * bodyRiseRecentMs)
           && fast >= st.suppressorReopenReferenceEnv * s.reopenBodyRatio
           && e >= std::max ({ hold * bodyLevelOfHeldPeak, st.suppressorReopenReferenceEnv * s.reopenReferenceRatio,
                               activityThreshold * 1.2f });
}

void AdaptiveSustainSuppressor::startBody (const DetectorRates& rates) noexcept
{
    state.suppressorPhase = AdaptiveSustainSuppressorState::body;
    state.bodyAgeSamples = state.tailAgeSamples = 0;
    state.suppressorSuppressionDb = 0.0f;
    state.reopenCooldownSamples = rates.reopenCooldownSamples;
}

void AdaptiveSustainSuppressor::stepTail (bool active, float hold, float body, const SuppressorSettings& s, double rate) noexcept
{
    auto& st = state;
    const auto rateFloor = (float) std::max (1.0, rate);

    ++st.tailAgeSamples;

    // The target never lies beyond the full depth: a tail held there has nothing to deepen.
    if (st.suppressorSuppressionDb < s.depthDb)
        deepenTail (active, hold, body, s, rateFloor);

    if (! active && st.suppressorSuppressionDb >= s.depthDb - 0.01f)
    {
        st.suppressorSuppressionDb = s.depthDb;
        st.bodyAgeSamples = st.tailAgeSamples = 0;
        st.reopenCooldownSamples = 0;
    }
}

void AdaptiveSustainSuppressor::deepenTail (bool active, float hold, float body, const SuppressorSettings& s, float rateFloor) noexcept
{
    auto& st = state;
    const auto tailMs = (float) st.tailAgeSamples * 1000.0f / rateFloor;
    const auto holdOverBodyDb = logRatio (std::max (hold, body), body) * 8.685889f;

    const auto target = active ? clampTo (std::max (std::max (0.0f, holdOverBodyDb - s.holdDepthOffsetDb) * s.holdDepthScale,
                                                    tailMs * s.rateDbPerMs),
                                          0.0f, s.depthDb)
                               : s.depthDb;

    auto slope = tailMs / (tailMs + 180.0f) + 2.0f * clampTo (holdOverBodyDb / 18.0f, 0.0f, 1.0f) + s.rateDbPerMs;

    if (! active)
        slope = std::max (s.releaseRateDbPerMs, slope);

    if (target > st.suppressorSuppressionDb)
    {
        const auto step = slope * 1000.0f / rateFloor;
        st.suppressorSuppressionDb = clampTo (std::min (target, st.suppressorSuppressionDb + step), 0.0f, s.depthDb);
    }
}

float AdaptiveSustainSuppressor::smoothGain (const SuppressorSettings& s, const DetectorRates& r) noexcept
{
    auto& st = state;
    // Outside a tail the suppression is 0 dB, whose gain is exactly 1.
    const auto g = st.suppressorSuppressionDb == 0.0f ? 1.0f : suppressionGain (st.suppressorSuppressionDb * -0.115129255f);
    const auto smoothed = followEnvelope (st.suppressorGain, g, r.suppressorGainAttack, r.suppressorGainRelease);
    const auto floorGain = -s.depthDb > -100.0f ? depthFloorGain.get (-s.depthDb) : 0.0f;
    st.suppressorGain = smoothed < floorGain ? floorGain : std::min (1.0f, smoothed);
    return st.suppressorGain;
}

float AdaptiveSustainSuppressor::CachedGain::get (float decibels) noexcept
{
    if (! valid || decibels != db)
    {
        db = decibels;
        gain = decibelsToGain (decibels);
        valid = true;
    }
    return gain;
}
