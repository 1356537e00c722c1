/*
 * Turns the current band, raw and broadband peaks into onset scores, a trigger signal and followed
 * levels. Each band's fast and slow envelopes and its power growth give a novelty; the three
 * novelties are weighted into one timing novelty, whose own fast and slow followers give the front
 * score. The scores then set how strongly the balanced peak drives the trigger signal. The steps
 * share the band states and outputs, so they must run in this order: band updates, novelties,
 * scores, trigger signal.
 */
#include "TransientDetector.h"
#include <algorithm>
#include <cmath>

using detectorsteps::clampTo;
using detectorsteps::followEnvelope;

namespace
{
constexpr int low = 0, mid = 1, high = 2;
} // namespace

// How far a band stands out from its recent level, 0..6. With a fast envelope of 0.3, a slow one
// of 0.1 above the floor and a flux of 1, the ratio part is 2 and the result 0.7 + 0.9 = 1.6. The
// floor keeps near silence from giving huge ratios.
float TransientDetector::bandNovelty (int band) const noexcept
{
    const auto& b = bands[(size_t) band];
    const auto floor = std::max (0.1f * referenceFloor, 1.0e-6f);
    const auto r = b.bandFastEnv / std::max (floor, b.bandSlowEnv) - 1.0f;
    const auto c = r >= 0.0f ? std::min (6.0f, r) : 0.0f;
    return clampTo (0.7f * b.bandFlux + 0.45f * c, 0.0f, 6.0f);
}

// Starts the envelopes at the level already present, so that a signal under way at the start is
// not taken for an onset. Needs this call's band peaks and detector signal to be set.
void TransientDetector::initialiseFromFirstSample() noexcept
{
    for (int k = 0; k < 3; ++k)
    {
        const auto peak = outputs.bandPeaks[k];
        auto& b = bands[(size_t) k];
        b = {};
        b.bandFastEnv = b.bandSlowEnv = peak;
        // Matches the square updateBand is about to fold in, so the first power growth is 0.
        b.bandPowerEnv = peak * peak;
    }

    displayEnvelope = detectorFollowerFast = detectorFollowerSlow = outputs.detectorSignal;
    detectorNoiseFloor = std::max (0.0005f, outputs.detectorSignal);
    noveltyFastEnv = noveltySlowEnv = previousFrontScore = triggerSignal = 0.0f;
    firstSamplePending = false;
}

void TransientDetector::updateBand (int band, float x) noexcept
{
    const auto& r = rates;
    auto& b = bands[(size_t) band];

    const auto oldFast = b.bandFastEnv;
    b.bandFastEnv = followEnvelope (b.bandFastEnv, x, r.bandFastAttack, r.bandFastRelease);
    b.bandSlowEnv = followEnvelope (b.bandSlowEnv, x, r.bandSlowAttack, r.bandSlowRelease);
    b.bandRise = std::max (0.0f, b.bandFastEnv - b.bandSlowEnv);
    // Negative while the envelope falls; computeSignals cuts that off when it scores the step.
    b.bandFastStep = b.bandFastEnv - oldFast;

    const auto p0 = b.bandPowerEnv;
    b.bandPowerEnv += (x * x - p0) * r.bandPower;
    // Only growth in power counts; a decaying band adds nothing to either rise follower.
    const auto dp = std::max (0.0f, b.bandPowerEnv - p0);

    b.bandPowerRiseFast = followEnvelope (b.bandPowerRiseFast, dp, r.bandRiseFastAttack, r.bandRiseFastRelease);
    b.bandPowerRiseSlow = followEnvelope (b.bandPowerRiseSlow, dp, r.bandRiseSlowAttack, r.bandRiseSlowRelease);

    // Taking off part of the slow follower favours sudden growth over growth that lasts: when both
    // are equal, 0.4 of it is left.
    const auto q = std::max (0.0f, b.bandPowerRiseFast - 0.6f * b.bandPowerRiseSlow);
    // The root brings power back to an amplitude, and dividing by the slow envelope makes the flux
    // relative to the band's own level.
    b.bandFlux = clampTo (std::sqrt (q) / std::max (1.0e-4f, 0.6f * b.bandSlowEnv), 0.0f, 6.0f);
}

void TransientDetector::computeSignals (const DetectorClock& clock) noexcept
{
    auto& out = outputs;
    const auto& r = rates;

    // rawPeak already carries the detection scale, so a ducking key enters squared.
    out.detectorSignal = clampTo (2.0f * out.rawPeak, 0.0f, 4.0f) * out.detectionScale;

    // Must come after the detector signal, which seeds the followers, and before the bands are
    // updated.
    if (firstSamplePending)
        initialiseFromFirstSample();

    for (int k = 0; k < 3; ++k)
        updateBand (k, out.bandPeaks[k]);

    for (int k = 0; k < 3; ++k)
        out.bandNovelty[k] = bandNovelty (k);

    const auto& bn = out.bandNovelty;
    // The weights add up to 1, so the sum keeps the 0..6 range of the novelties while leaning on
    // the high band.
    out.normalizedTimingNovelty = std::max (0.0f, 0.14f * bn[low] + 0.34f * bn[mid] + 0.52f * bn[high]);

    const auto n = out.normalizedTimingNovelty;
    noveltyFastEnv = followEnvelope (noveltyFastEnv, n, r.noveltyFastAttack, r.noveltyFastRelease);
    noveltySlowEnv = followEnvelope (noveltySlowEnv, n, r.noveltySlowAttack, r.noveltySlowRelease);

    out.frontScore = std::max (0.0f, noveltyFastEnv / std::max (referenceFloor, noveltySlowEnv) - 1.0f);
    // Taken before the previous score is overwritten; negative when the score drops.
    out.frontRise = out.frontScore - previousFrontScore;
    previousFrontScore = out.frontScore;

    float relRise[3];

    for (int k = 0; k < 3; ++k)
    {
        const auto& b = bands[(size_t) k];
        // The larger of two cues for a sudden rise: the scaled flux, or the fast envelope's upward
        // step relative to the slow envelope.
        relRise[k] = std::max (0.18f * b.bandFlux, std::max (0.0f, b.bandFastStep) / std::max (1.0e-4f, b.bandSlowEnv));
    }

    // Both scores include the mid band, so an onset there raises either one; the high band counts
    // only here, the low band only in the next.
    out.upperOnsetScore = clampTo (8.0f * relRise[high] + 0.38f * bn[mid] + bn[high] + 3.4f * relRise[mid], 0.0f, 8.0f);
    out.lowerOnsetScore = clampTo (0.24f * bn[mid] + 0.95f * bn[low] + 6.8f * relRise[low] + 2.4f * relRise[mid], 0.0f, 8.0f);

    timingNoveltyHistory.at (clock.writePosition) = out.normalizedTimingNovelty;

    // Spectrally balanced peak: quieter bands are lifted towards the mix, louder ones lowered.
    const auto slowLow = bands[low].bandSlowEnv, slowMid = bands[mid].bandSlowEnv, slowHigh = bands[high].bandSlowEnv;
    const auto z = std::max (1.0e-4f, 0.24f * slowLow + 0.46f * slowMid + 0.3f * slowHigh);
    // With z = 0.1, a slow level of 0.05 gives a gain of about 1.41, while 0.4 gives 0.5, raised
    // to the 0.6 limit.
    const auto balance = [z] (float slow) { return clampTo (std::sqrt (z / std::max (1.0e-4f, slow)), 0.6f, 1.7f); };
    out.displayPeakLocal = std::max (1.85f * (0.24f * out.bandPeaks[low] * balance (slowLow)
                                              + 0.46f * out.bandPeaks[mid] * balance (slowMid)
                                              + 0.3f * out.bandPeaks[high] * balance (slowHigh)),
                                     0.45f * out.broadbandPeak);

    displayEnvelope = followEnvelope (displayEnvelope, clampTo (2.0f * out.displayPeakLocal, 0.0f, 4.0f), r.followerFastAttack, r.followerFastRelease);

    const auto x = clampTo (std::max ({ 0.32f * out.upperOnsetScore, 0.32f * out.lowerOnsetScore, 0.55f * n }), 0.0f, 8.0f);
    // Saturating, so strong onsets differ less than weak ones. With no novelty a is 0 and the peak
    // is scaled by 0.2; at the largest x reachable, 3.3, a is about 0.75 and the scale about 1.1.
    const auto a = clampTo (1.0f - std::exp (-0.42f * x), 0.0f, 1.0f);
    out.triggerSignalTarget = clampTo ((a * 1.2f + 0.2f) * clampTo (1.05f * out.displayPeakLocal, 0.0f, 1.0f), 0.0f, 1.0f);

    // Rises at once and falls by a share of the gap, so a peak in the target is not smoothed away.
    triggerSignal = out.triggerSignalTarget >= triggerSignal
                        ? out.triggerSignalTarget
                        : triggerSignal + (out.triggerSignalTarget - triggerSignal) * r.followerFastRelease;
    triggerSignal = clampTo (triggerSignal, 0.0f, 1.0f);

    detectorFollowerFast = followEnvelope (detectorFollowerFast, out.detectorSignal, r.followerFastAttack, r.followerFastRelease);
    detectorFollowerSlow = followEnvelope (detectorFollowerSlow, out.detectorSignal, r.followerSlowAttack, r.followerSlowRelease);

    detectorNoiseFloor = followEnvelope (detectorNoiseFloor, out.detectorSignal, r.noiseFloorAttack, r.noiseFloorRelease);
    detectorNoiseFloor = std::max (0.0005f, detectorNoiseFloor);

    // The front score's ratio without the 1 taken off: a fast envelope of 1.5 over a slow one of
    // 0.5 gives 3 here and a score of 2.
    out.frontRatio = noveltyFastEnv / std::max (1.0e-6f, std::max (noveltySlowEnv, referenceFloor));

    // Same write position as the timing novelty above, so one index finds all three values of the
    // same moment.
    frontScoreHistory.at (clock.writePosition) = out.frontScore;
    frontRiseHistory.at (clock.writePosition) = out.frontRise;
}
