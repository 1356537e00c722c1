/*
 * Fills one table with the coefficients and sample windows of a given sample rate, from times
 * fixed here in milliseconds. Only the body hold and the look-ahead length come from the caller.
 */
#include "RateTimeConstants.h"
#include "DetectorMath.h"
#include <algorithm>

bool RateTimeConstants::compute (double rate, int latencySamples, float bodyHoldMs) noexcept
{
    // Written as a negation so that a NaN rate is refused too. It comes before the first write, so
    // a refused call leaves the earlier table whole.
    if (! (rate > 0.0))
        return false;

    const auto k = [rate] (float ms) { return onePoleCoefficient (ms, rate); };
    const auto win = [rate] (float ms) { return windowSamples (rate, ms); };

    sampleRate = rate;

    suppressorInputAttack = k (0.05f);   suppressorInputRelease = k (2.0f);
    suppressorFastAttack = k (0.35f);    suppressorFastRelease = k (12.0f);
    suppressorBodyAttack = k (6.0f);     suppressorBodyRelease = k (85.0f);
    suppressorHoldDecay = k (1250.0f);
    suppressorGainAttack = k (0.2f);     suppressorGainRelease = k (0.45f);
    suppressorReopenAttack = k (0.8f);   suppressorReopenRelease = k (36.0f);
    bodyHoldSamples = win (bodyHoldMs);
    reopenCooldownSamples = win (10.0f);

    sidechainAttack = k (0.35f);         sidechainRelease = k (35.0f);
    sidechainHoldSamples = win (12.0f);

    bandFastAttack = k (0.45f);          bandFastRelease = k (5.5f);
    bandSlowAttack = k (16.0f);          bandSlowRelease = k (72.0f);
    bandPower = k (0.8f);
    bandRiseFastAttack = k (0.55f);      bandRiseFastRelease = k (7.0f);
    // Both rise pairs share the 7 ms release and differ in attack alone.
    bandRiseSlowAttack = k (12.0f);      bandRiseSlowRelease = k (7.0f);
    followerFastAttack = k (0.3f);       followerFastRelease = k (3.0f);
    followerSlowAttack = k (20.0f);      followerSlowRelease = k (120.0f);
    noiseFloorAttack = k (8.0f);         noiseFloorRelease = k (220.0f);

    // The latency is already in samples, so the rate does not scale it; 0 or less becomes 1.
    lookAheadSamples = std::max (1, latencySamples);
    window3p5Ms = win (3.5f);
    window1p2Ms = win (1.2f);
    window1Ms = win (1.0f);
    window8Ms = win (8.0f);
    return true;
}
