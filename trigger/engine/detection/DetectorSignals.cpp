/*
 * Derives the detector's envelopes, novelty, onset scores and trigger signal from the front end's
 * peaks, one sample at a time. computeSignals seeds the state on the first sample, then updates
 * the bands and their novelty, and from these builds the front score and the upper and lower onset
 * scores. The strongest onset evidence then weighs the balanced peak into triggerSignal. Each
 * stage reads what the stage before has just written, so their order matters, and the results kept
 * for looking back go into rings at the shared write position.
 */
#include "TransientDetector.h"
#include "BalancedPeak.h"
#include <algorithm>
#include <cmath>

#if defined (__SSE__) || defined (_M_X64)
 #include <immintrin.h>
#endif

using detectorsteps::clampTo;
using detectorsteps::followEnvelope;

namespace
{
constexpr int low = 0, mid = 1, high = 2;
constexpr int lanes = BandTrackerLanes::lanes;
/** sqrt of each lane. The vector instruction rounds every lane exactly as the
    scalar one does (both are correctly rounded), so the results are the same. */
void squareRoots (float (&values)[lanes]) noexcept
{
#if defined (__SSE__) || defined (_M_X64)
    _mm_storeu_ps (values, _mm_sqrt_ps (_mm_loadu_ps (values)));
#else
    for (auto& value : values)
        value = std::sqrt (value);
#endif
}
} // namespace

// Blends each band's flux with the excess of its fast envelope over its slow one. With flux 1,
// fast 0.3 and slow 0.1 the excess is 2, so the novelty is 0.7 + 0.9 = 1.6, provided the floor
// lies below 0.1.
void TransientDetector::computeBandNovelty() noexcept
{
    const auto& b = bands;
    // Keeps the ratio from exploding in near silence, where the slow envelope approaches zero.
    const auto floor = std::max (0.1f * referenceFloor, 1.0e-6f);
    float novelty[lanes];

    for (int k = 0; k < lanes; ++k)
    {
        const auto r = b.fastEnv[k] / std::max (floor, b.slowEnv[k]) - 1.0f;
        const auto c = r >= 0.0f ? std::min (6.0f, r) : 0.0f;
        novelty[k] = clampTo (0.7f * b.flux[k] + 0.45f * c, 0.0f, 6.0f);
    }

    // The fourth lane is padding and is left out.
    std::copy (novelty, novelty + 3, outputs.bandNovelty);
}

// Starts every level envelope at the first sample's own level. A stream that begins in the middle
// of a sound then shows no step, and so no false onset, when updateBands runs straight afterwards.
void TransientDetector::initialiseFromFirstSample() noexcept
{
    bands = {};

    for (int k = 0; k < 3; ++k)
    {
        const auto peak = outputs.bandPeaks[k];
        bands.fastEnv[k] = bands.slowEnv[k] = peak;
        bands.powerEnv[k] = peak * peak;
    }

    displayEnvelope = detectorFollowerFast = detectorFollowerSlow = outputs.detectorSignal;
    detectorNoiseFloor = std::max (0.0005f, outputs.detectorSignal);
    noveltyFastEnv = noveltySlowEnv = previousFrontScore = triggerSignal = 0.0f;
    firstSamplePending = false;
}

void TransientDetector::updateBands() noexcept
{
    const auto& r = rates;
    auto& b = bands;
    // The padding lane gets zero input, so its envelopes stay at zero and its flux divides by the
    // 1.0e-4 minimum.
    const float x[lanes] = { outputs.bandPeaks[low], outputs.bandPeaks[mid], outputs.bandPeaks[high], 0.0f };
    float q[lanes];

    for (int k = 0; k < lanes; ++k)
    {
        const auto oldFast = b.fastEnv[k];
        b.fastEnv[k] = followEnvelope (b.fastEnv[k], x[k], r.bandFastAttack, r.bandFastRelease);
        b.slowEnv[k] = followEnvelope (b.slowEnv[k], x[k], r.bandSlowAttack, r.bandSlowRelease);
        b.rise[k] = std::max (0.0f, b.fastEnv[k] - b.slowEnv[k]);
        // At 96 kHz a change per sample is about half as large as at 48 kHz, and a step scale of 2
        // restores its size.
        b.fastStep[k] = (b.fastEnv[k] - oldFast) * r.stepScale;

        const auto p0 = b.powerEnv[k];
        b.powerEnv[k] += (x[k] * x[k] - p0) * r.bandPower;
        const auto dp = std::max (0.0f, b.powerEnv[k] - p0) * r.stepScale;

        b.powerRiseFast[k] = followEnvelope (b.powerRiseFast[k], dp, r.bandRiseFastAttack, r.bandRiseFastRelease);
        b.powerRiseSlow[k] = followEnvelope (b.powerRiseSlow[k], dp, r.bandRiseSlowAttack, r.bandRiseSlowRelease);
        // Taking off 0.6 of the slow follower discounts power that has been rising for a while, so
        // a sudden rise stands out.
        q[k] = std::max (0.0f, b.powerRiseFast[k] - 0.6f * b.powerRiseSlow[k]);
    }

    // The root turns power back into amplitude, which makes it comparable with the slow envelope
    // it is divided by.
    squareRoots (q);

    for (int k = 0; k < lanes; ++k)
        b.flux[k] = clampTo (q[k] / std::max (1.0e-4f, 0.6f * b.slowEnv[k]), 0.0f, 6.0f);
}

void TransientDetector::computeSignals (const DetectorClock& clock) noexcept
{
    auto& out = outputs;
    const auto& r = rates;

    // rawPeak already carries the detection scale, so a ducking key enters squared.
    out.detectorSignal = clampTo (2.0f * out.rawPeak, 0.0f, 4.0f) * out.detectionScale;

    // Has to come after detectorSignal, which it uses as a seed, and before updateBands, which
    // would otherwise climb from old values.
    if (firstSamplePending)
        initialiseFromFirstSample();

    updateBands();
    computeBandNovelty();

    const auto& bn = out.bandNovelty;
    // The weights add up to 1, so a novelty of 2 in all three bands gives 2; the high band counts
    // for more than half.
    out.normalizedTimingNovelty = std::max (0.0f, 0.14f * bn[low] + 0.34f * bn[mid] + 0.52f * bn[high]);

    const auto n = out.normalizedTimingNovelty;
    noveltyFastEnv = followEnvelope (noveltyFastEnv, n, r.noveltyFastAttack, r.noveltyFastRelease);
    noveltySlowEnv = followEnvelope (noveltySlowEnv, n, r.noveltySlowAttack, r.noveltySlowRelease);

    // The relative excess of fast over slow novelty: 0.6 against 0.4 scores 0.5, and a falling
    // novelty scores 0.
    out.frontScore = std::max (0.0f, noveltyFastEnv / std::max (referenceFloor, noveltySlowEnv) - 1.0f);
    // Taken before previousFrontScore is overwritten; the rise is negative while the score falls.
    out.frontRise = (out.frontScore - previousFrontScore) * r.stepScale;
    previousFrontScore = out.frontScore;

    float relRise[lanes];

    // The larger of the flux share and the fast envelope's step relative to the slow one. A
    // falling envelope counts as no step.
    for (int k = 0; k < lanes; ++k)
        relRise[k] = std::max (0.18f * bands.flux[k], std::max (0.0f, bands.fastStep[k]) / std::max (1.0e-4f, bands.slowEnv[k]));

    out.upperOnsetScore = clampTo (8.0f * relRise[high] + 0.38f * bn[mid] + bn[high] + 3.4f * relRise[mid], 0.0f, 8.0f);
    out.lowerOnsetScore = clampTo (0.24f * bn[mid] + 0.95f * bn[low] + 6.8f * relRise[low] + 2.4f * relRise[mid], 0.0f, 8.0f);

    timingNoveltyHistory.at (clock.writePosition) = out.normalizedTimingNovelty;

    out.displayPeakLocal = balancedpeak::balancedPeak (out.bandPeaks, bands, out.broadbandPeak);

    displayEnvelope = followEnvelope (displayEnvelope, clampTo (2.0f * out.displayPeakLocal, 0.0f, 4.0f), r.followerFastAttack, r.followerFastRelease);

    const auto x = clampTo (std::max ({ 0.32f * out.upperOnsetScore, 0.32f * out.lowerOnsetScore, 0.55f * n }), 0.0f, 8.0f);
    const auto a = clampTo (1.0f - onsetResponse (-0.42f * x), 0.0f, 1.0f);
    // Without onset evidence a is 0 and only a fifth of the peak counts; at full evidence the
    // factor is 1.4. A balanced peak of 0.5 thus gives between 0.105 and 0.735.
    out.triggerSignalTarget = clampTo ((a * 1.2f + 0.2f) * clampTo (1.05f * out.displayPeakLocal, 0.0f, 1.0f), 0.0f, 1.0f);

    // Rises at once and falls gradually, so a hit reaches its full signal on the very sample that
    // brings it.
    triggerSignal = out.triggerSignalTarget >= triggerSignal
                        ? out.triggerSignalTarget
                        : triggerSignal + (out.triggerSignalTarget - triggerSignal) * r.followerFastRelease;
    triggerSignal = clampTo (triggerSignal, 0.0f, 1.0f);

    // These followers and the noise floor track the ducked detector signal, while displayEnvelope
    // and triggerSignal follow the unducked balanced peak.
    detectorFollowerFast = followEnvelope (detectorFollowerFast, out.detectorSignal, r.followerFastAttack, r.followerFastRelease);
    detectorFollowerSlow = followEnvelope (detectorFollowerSlow, out.detectorSignal, r.followerSlowAttack, r.followerSlowRelease);

    detectorNoiseFloor = followEnvelope (detectorNoiseFloor, out.detectorSignal, r.noiseFloorAttack, r.noiseFloorRelease);
    detectorNoiseFloor = std::max (0.0005f, detectorNoiseFloor);

    // The same comparison as the front score without subtracting 1, so a steady novelty well above
    // the floor reads near 1.
    out.frontRatio = noveltyFastEnv / std::max (1.0e-6f, std::max (noveltySlowEnv, referenceFloor));

    frontScoreHistory.at (clock.writePosition) = out.frontScore;
    frontRiseHistory.at (clock.writePosition) = out.frontRise;
}
