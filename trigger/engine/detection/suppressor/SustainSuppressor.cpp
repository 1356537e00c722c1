/*
 * Turns per-sample peaks into a gain that falls while a hit decays and returns to 1 when a new hit
 * stands out of the decay. Each sample updates the envelopes in the shared state, decides on
 * reopening, steps the phase and then smooths the gain from the suppression in dB. A body turns
 * into a tail after its hold time, and a reopening turns the tail back into a body; a tail that
 * has died away remains a tail. The arithmetic relies on the limits set by readSettings.
 */
#include "SustainSuppressor.h"
#include <algorithm>
#include <cmath>

using detectorsteps::clampTo;
using detectorsteps::followEnvelope;

namespace
{
// The floor keeps the logarithm finite for silence: two silent levels both give about -16.1, so
// their log ratio is 0.
float logFloor (float value) noexcept { return std::log (std::max (1.0e-7f, value)); }

/** How far the first level stands over the second, as a natural log ratio (0 where it does not). */
float logRatio (float level, float reference) noexcept { return std::max (0.0f, logFloor (level) - logFloor (reference)); }

float decibelsToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

/** The suppressor's reads, as the reopen rules take them. */
struct SuppressorReads
{
    // References into the running suppressor: the reads follow its current state and must not
    // outlive it.
    const AdaptiveSustainSuppressorState& state;
    const AttackRiseMemory& attackRise;
    const PeakDelayLine& broadband;
    const RiseReference& strokeRise;
    const RiseReference& bodyRise;

    float inputLevel() const noexcept { return state.suppressorInputEnv; }
    float heldPeak() const noexcept { return state.suppressorHoldEnv; }
    float reopenReference() const noexcept { return state.suppressorReopenReferenceEnv; }
    int tailAgeSamples() const noexcept { return state.tailAgeSamples; }
    float highsLevel() const noexcept { return attackRise.newestLevel(); }
    bool highsRoseWithin (int samples) const noexcept { return attackRise.roseWithin (samples); }
    float highsRiseHeight() const noexcept { return attackRise.lastRiseHeight(); }
    float broadbandLevel() const noexcept { return broadband.newestLevel(); }
    bool strokeRoseWithin (int samples) const noexcept { return strokeRise.roseWithin (samples); }
    bool bodyRoseWithin (int samples) const noexcept { return bodyRise.roseWithin (samples); }
};
} // namespace

SuppressorSettings AdaptiveSustainSuppressor::readSettings (const DetectorTuning& t) noexcept
{
    SuppressorSettings s;
    // Limited first because it caps reopenMinDepthDb below. The rate likewise precedes the release
    // rate, which it bounds from below: a rate of 10 lifts a release rate of 5 to 10.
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

    // Counted down before the reopen tests read it: a cooldown of 3 set on one sample blocks the
    // next two, and the third finds it at 0.
    if (st.reopenCooldownSamples > 0)
        --st.reopenCooldownSamples;

    // With zero as the first argument a NaN compares false and becomes 0, so it cannot stick in
    // envelopes that feed on their own last value.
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
    // Falls by a fixed share per sample, but not below the fast envelope: 0.8 with a decay of
    // 0.001 goes to 0.7992, or to 0.9 if the fast envelope stands there.
    st.suppressorHoldEnv = std::max (st.suppressorFastEnv, st.suppressorHoldEnv - st.suppressorHoldEnv * r.suppressorHoldDecay);

    const auto body = st.suppressorBodyEnv;
    const auto fast = st.suppressorFastEnv;
    const auto hold = st.suppressorHoldEnv;

    // The log ratio of the fast to the body envelope, and its rise since the last sample, are
    // needed only where a level already stands over the tail: they are worked out there alone.
    const auto ratio = [&] { return logRatio (fast, body); };
    const auto rise = [&] { return std::max (0.0f, ratio() - logRatio (previousFast, previousBody)) * r.stepScale; };

    // At -100 dB or lower the floor is off and the hold envelope alone sets the threshold. With a
    // floor of -60 dB (0.001) and a fraction of 0.02, the floor takes over once the hold falls
    // below 0.05.
    const auto absoluteFloor = s.absoluteFloorDb > -100.0f ? absoluteFloorGain.get (s.absoluteFloorDb) : 0.0f;
    const auto activityThreshold = std::max (hold * s.activityFraction, absoluteFloor);
    const auto active = e >= activityThreshold || fast >= activityThreshold;

    // The input must reach the highest of four marks. Hold 0.5 at 0.1, body 0.04 at 1.1, reference
    // 0.03 at 1.5 and threshold 0.01 at 1.2 give 0.05, 0.044, 0.045 and 0.012, so 0.05 decides.
    const auto standsOverTail = st.suppressorPhase == AdaptiveSustainSuppressorState::tail
                                && e >= std::max ({ hold * s.reopenHoldFraction, body * s.reopenBodyRatio,
                                                    st.suppressorReopenReferenceEnv * s.reopenReferenceRatio,
                                                    activityThreshold * 1.2f });
    // The minimum depth keeps a rise early in the tail from restarting the body. The ratio tests
    // overlap: a body ratio of 1.05 is a log ratio of 0.049, so a reopenMinLogRatio of 0.06 would
    // be the stricter one.
    const auto risesOverTail = standsOverTail
                               && active
                               && st.reopenCooldownSamples <= 0
                               && st.suppressorSuppressionDb >= s.reopenMinDepthDb
                               && body - previousBody > 1.0e-7f
                               && fast >= body * s.reopenBodyRatio
                               && ratio() >= s.reopenMinLogRatio && rise() >= s.reopenMinLogRise;
    // A swell held down in the swell zone stays held while it stands over the tail: it must not
    // reopen just because the zone ran out under it.
    const SuppressorReads reads { st, attackRise, broadband, strokeRise, bodyRise };
    // Called on every sample, outside any short circuit, because heldSwell carries state from one
    // sample to the next.
    const auto held = heldSwell.holds (risesOverTail, standsOverTail, [&] {
        return sustainreopen::swellCannotReopen (reads, attackPeak, samplesSinceAcceptedHit, r.window1Ms);
    });
    const auto risesOverBody = risesOverTail && ! held
                               && ! sustainreopen::tailGrowsByItself (reads, e, hold, attackPeak, r.window1Ms);
    const auto bodyOutOfTail = ! risesOverBody && active
                               && bodyRisesOverTail (e, fast, hold, activityThreshold, attackPeak, samplesSinceAcceptedHit, s, r);
    const auto reopens = risesOverBody || bodyOutOfTail;
    // A louder soft kick's body clears the body envelope itself and reopens through the test
    // above: with its attack a usual click-to-body time behind, its attack is reported the same way.
    const auto bodyOverBody = risesOverBody && attackPeak >= 0.0f
                              && attackRise.roseWithin (r.window1Ms * sustainreopen::BodyOverTailLimits::clickToBodyMaxMs)
                              && ! attackRise.roseWithin (r.window1Ms * sustainreopen::BodyOverTailLimits::bodyAfterAttackMinMs);
    // On a sample without a datable reopening both positions go back to -1, so a caller must read
    // bodyReopenAttack() before the next sample.
    const auto datable = bodyOutOfTail || bodyOverBody;
    reopenAttack = datable ? BodyReopenAttack { attackRise.samplesSinceRiseBegan(), attackRise.samplesSinceLastRise() }
                           : BodyReopenAttack {};

    if (reopens)
    {
        // Set outright so the new hit passes at full level at once; startBody clears the
        // suppression, and the smoothing below then runs from 1 to 1.
        st.suppressorGain = 1.0f;
        startBody (r);
    }
    else if (st.suppressorPhase == AdaptiveSustainSuppressorState::body)
    {
        ++st.bodyAgeSamples;
        st.tailAgeSamples = 0;
        st.suppressorSuppressionDb = 0.0f;

        // With a hold of 3 the start sample has age 0, the next three count 1, 2, 3, and the last
        // of them turns the phase. Suppression begins one sample later.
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
    // Comes last so the tests above compare the input with the tail before this sample. Followed
    // earlier, a new hit would lift the very reference it has to exceed.
    st.suppressorReopenReferenceEnv = std::max (0.0f, followEnvelope (st.suppressorReopenReferenceEnv, e, r.suppressorReopenAttack, r.suppressorReopenRelease));
    return gain;
}

bool AdaptiveSustainSuppressor::bodyRisesOverTail (float e, float fast, float hold, float activityThreshold, float attackPeak,
                                                   int64_t samplesSinceAcceptedHit, const SuppressorSettings& s,
                                                   const DetectorRates& r) const noexcept
{
    // The body envelope still holds the previous hit's peak long after it: a soft hit's body is
    // measured against the tail's current level (the reopen reference) instead, and only at
    // full suppression past the swell zone, with the hit's own attack some ms behind it.
    const auto& st = state;
    const SuppressorReads reads { st, attackRise, broadband, strokeRise, bodyRise };
    return st.suppressorPhase == AdaptiveSustainSuppressorState::tail
           && st.reopenCooldownSamples <= 0
           && st.suppressorSuppressionDb >= s.depthDb - 0.01f
           && sustainreopen::bodyRisesOverTail (reads, e, fast, hold, activityThreshold, attackPeak,
                                                samplesSinceAcceptedHit, s, r.window1Ms);
}

void AdaptiveSustainSuppressor::startBody (const DetectorRates& rates) noexcept
{
    state.suppressorPhase = AdaptiveSustainSuppressorState::body;
    state.bodyAgeSamples = state.tailAgeSamples = 0;
    state.suppressorSuppressionDb = 0.0f;
    // Counted from the start of the body, so it matters just where it outlasts bodyHoldSamples.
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

    // The tail has died away at full depth. Ages and cooldown start afresh, but the phase stays
    // tail, so the next hit must still pass a reopen test.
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
    // The factor is 20 / ln 10, from natural log to dB: hold 0.4 over body 0.1 gives 1.386, about
    // 12 dB.
    const auto holdOverBodyDb = logRatio (std::max (hold, body), body) * 8.685889f;

    // The deeper of two demands wins. At 12 dB, offset 3 and scale 2 the distance asks for 18 dB;
    // at 10 ms and 0.5 dB per ms the age asks for 5, so the target is 18.
    const auto target = active ? clampTo (std::max (std::max (0.0f, holdOverBodyDb - s.holdDepthOffsetDb) * s.holdDepthScale,
                                                    tailMs * s.rateDbPerMs),
                                          0.0f, s.depthDb)
                               : s.depthDb;

    // In dB per ms: the age adds up to 1 and the distance up to 2. At 180 ms, 9 dB and a rate of
    // 0.5 this is 0.5 + 1 + 0.5 = 2, or about 0.042 dB per sample at 48 kHz.
    auto slope = tailMs / (tailMs + 180.0f) + 2.0f * clampTo (holdOverBodyDb / 18.0f, 0.0f, 1.0f) + s.rateDbPerMs;

    if (! active)
        slope = std::max (s.releaseRateDbPerMs, slope);

    // A target that falls back leaves the suppression where it is, so the gain does not swell
    // within a tail.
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
    // The floor follows the current depth, so a depth reduced in mid tail lifts the gain at once.
    // At 24 dB it is about 0.063.
    st.suppressorGain = smoothed < floorGain ? floorGain : std::min (1.0f, smoothed);
    return st.suppressorGain;
}

float AdaptiveSustainSuppressor::CachedGain::get (float decibels) noexcept
{
    // One level is remembered per instance, so each floor needs its own; sharing one would
    // recompute both on every sample.
    if (! valid || decibels != db)
    {
        db = decibels;
        gain = decibelsToGain (decibels);
        valid = true;
    }
    return gain;
}
