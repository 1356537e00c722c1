#pragma once
#include "DetectorState.h"
#include <algorithm>
#include <cmath>

// The spectrally balanced peak: each band is weighed by how its slow envelope stands against the
// track's mix, so quieter bands are lifted towards the mix and louder ones lowered.

/** How far the balance moves a band. The lift stays small: on a close-mic track the quiet bands
    carry the other drums' bleed, and a larger lift brings bleed 20 dB down to within a few dB of
    the drum's soft hits. */
struct BandBalanceLimits
{
    static constexpr float largestBandLift = 1.3f;
    static constexpr float largestBandCut = 0.6f;
};

/** A soft kick rising out of the quiet after a kick's tail: the slow envelopes still hold the tail,
    whose low band leads, and lowered the new kick's low band, the one band that sets a dark kick
    apart from the other drums' bleed (its trigger signal came within about 2 dB of that bleed's).
    While the low band rises this steeply over its slow envelope, it is not lowered. */
struct SteepLowBandLimits
{
    static constexpr float steepLowBandRise = 7.0f;
};

/** A soft dark kick out of quiet: its low band fills its own slow envelope within a few
    milliseconds, so the balance soon weighs the kick against itself instead of the track's mix and
    lowers the one band its body lives in (its trigger signal ended a few per cent under the
    threshold, at -8 to -10 dB). While the low band still stands this far over its slow envelope,
    it is lowered by no more than about 1 dB; bleed 20 dB down stays far below the threshold. */
struct RisingLowBandLimits
{
    static constexpr float risingLowBandRise = 4.0f;
    static constexpr float risingLowBandCut = 0.9f;
};

namespace balancedpeak
{
/** The lowest gain the balance may give the low band, from how far its fast envelope stands over
    its slow one. */
inline float lowestLowBandGain (float fastLow, float slowLow) noexcept
{
    return fastLow > SteepLowBandLimits::steepLowBandRise * slowLow    ? 1.0f
           : fastLow > RisingLowBandLimits::risingLowBandRise * slowLow ? RisingLowBandLimits::risingLowBandCut
                                                                        : BandBalanceLimits::largestBandCut;
}

/** The balanced peak of the three band peaks (low, mid, high), weighed by the bands' envelopes,
    and never under 0.45 of the broadband peak. */
inline float balancedPeak (const float (&bandPeaks)[3], const BandTrackerLanes& bands, float broadbandPeak) noexcept
{
    using detectorsteps::clampTo;
    constexpr int low = 0, mid = 1, high = 2;
    const auto slowLow = bands.slowEnv[low], slowMid = bands.slowEnv[mid], slowHigh = bands.slowEnv[high];
    const auto z = std::max (1.0e-4f, 0.24f * slowLow + 0.46f * slowMid + 0.3f * slowHigh);
    const auto balance = [z] (float slow, float lowest)
    { return clampTo (std::sqrt (z / std::max (1.0e-4f, slow)), lowest, BandBalanceLimits::largestBandLift); };
    const auto lowestLowGain = lowestLowBandGain (bands.fastEnv[low], slowLow);
    return std::max (1.85f * (0.24f * bandPeaks[low] * balance (slowLow, lowestLowGain)
                              + 0.46f * bandPeaks[mid] * balance (slowMid, BandBalanceLimits::largestBandCut)
                              + 0.3f * bandPeaks[high] * balance (slowHigh, BandBalanceLimits::largestBandCut)),
                     0.45f * broadbandPeak);
}
} // namespace balancedpeak
