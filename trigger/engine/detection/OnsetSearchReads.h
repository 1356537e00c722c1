#pragma once
#include <algorithm>
#include <cmath>

// Reads of the detector's look-ahead histories that the onset search's dating steps share. The
// histories are read by back offset: 1 is the newest sample, larger offsets lie further back.
namespace onsetsearch
{
// The high-passed peak over the broadband peak of the millisecond that begins at the back offset.
template <typename InputPeakAt, typename AttackPeakAt>
float highShareOfMillisecond (int back, int window1Ms, InputPeakAt inputPeakAt, AttackPeakAt attackPeakAt) noexcept
{
    float broadband = 0.0f, highPassed = 0.0f;

    for (int b = back; b >= std::max (1, back - window1Ms); --b)
    {
        broadband = std::max (broadband, inputPeakAt (b));
        highPassed = std::max (highPassed, attackPeakAt (b));
    }

    return broadband > 0.0f ? highPassed / broadband : 1.0f;
}

// The peak over the back offsets from newestBack to oldestBack, both included.
template <typename PeakAt>
float peakBetween (int newestBack, int oldestBack, PeakAt peakAt) noexcept
{
    float peak = 0.0f;

    for (int b = newestBack; b <= oldestBack; ++b)
        peak = std::max (peak, peakAt (b));

    return peak;
}

// The peak from the back offset to the newest sample.
template <typename PeakAt>
float peakOver (int newestBack, PeakAt peakAt) noexcept
{
    float peak = 0.0f;

    for (int b = newestBack; b >= 1; --b)
        peak = std::max (peak, peakAt (b));

    return peak;
}

inline int samplesOfMs (float ms, int window1Ms) noexcept
{
    return std::max (1, (int) std::lround (ms * (float) window1Ms));
}

// The input's peak over the quarter millisecond centred on `back`, kept within the history.
template <typename PeakAt>
float quarterMsPeakAt (int back, int earliestBack, int window1Ms, PeakAt peakAt) noexcept
{
    const auto half = samplesOfMs (0.125f, window1Ms);
    float peak = 0.0f;

    for (int k = std::max (1, back - half); k <= std::min (earliestBack, back + half); ++k)
        peak = std::max (peak, peakAt (k));

    return peak;
}
} // namespace onsetsearch
