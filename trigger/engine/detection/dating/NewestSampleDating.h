#pragma once
#include "KickAttackDating.h"

namespace onsetsearch
{
// The histories' newest sample (back offset 0) is the accepting one, while the dating steps read
// from offset 1 on. A hit accepted on the first sample of its attack holds its attack there alone:
// nothing older in the search's span reaches its own-attack share of it. The steps would date such
// a hit onto the weak sound ahead; whether a hit is accepted on that sample or one later is a
// matter of where the sample grid falls on the attack.
struct NewestSampleLimits
{
    static constexpr float newestSampleAttackShareOfPeak = OwnAttackLimits::ownAttackShareOfPeak;
};

template <typename InputPeakAt>
bool attackOnNewestSample (int searchSpan, InputPeakAt inputPeakAt) noexcept
{
    const auto newest = inputPeakAt (0);
    return newest > 0.0f && peakOver (searchSpan, inputPeakAt) < NewestSampleLimits::newestSampleAttackShareOfPeak * newest;
}
} // namespace onsetsearch
