#include "MeterBallistics.h"
#include <algorithm>
#include <cmath>

namespace kestorpad
{
namespace
{
constexpr float snapDistanceDb = 0.02f;      // a falling value this close to its target lands on it
constexpr float newPeakMarginDb = 0.01f;     // a target must beat the held peak by this to restart the hold
constexpr float visibleChangeDb = 0.01f;

float clampDb (float db) noexcept
{
    return std::clamp (db, MeterReading::floorDb, MeterReading::ceilingDb);
}

/** Moves value toward a lower target by k of the gap, landing on it once close. */
float fallToward (float value, float target, float k) noexcept
{
    value += (target - value) * k;
    return std::abs (value - target) < snapDistanceDb ? target : value;
}
} // namespace

float peakToMeterDb (float linearPeak) noexcept
{
    if (! (linearPeak > 0.0f))
        return MeterReading::floorDb;

    return clampDb (20.0f * std::log10 (linearPeak));
}

float meterTickSeconds (double nowMs, double previousMs) noexcept
{
    if (previousMs <= 0.0)
        return 1.0f / 60.0f;

    return (float) std::clamp ((nowMs - previousMs) * 0.001, 1.0 / 240.0, 0.25);
}

bool stepMeterReading (MeterReading& meter, float targetDb, float dt) noexcept
{
    const auto before = meter;
    const auto k = 1.0f - std::pow (0.84f, 60.0f * dt);

    auto level = clampDb (meter.levelDb);
    level = targetDb >= level ? targetDb : fallToward (level, targetDb, k);
    meter.levelDb = level;

    auto hold = meter.peakHoldDb;
    if (targetDb > hold + newPeakMarginDb)
    {
        hold = targetDb;
        meter.peakHoldSeconds = MeterReading::holdTime;
    }
    else if (meter.peakHoldSeconds > 0.0f)
    {
        meter.peakHoldSeconds = std::max (0.0f, meter.peakHoldSeconds - dt);
    }
    else if (targetDb < hold)
    {
        hold = fallToward (hold, targetDb, k);
    }
    meter.peakHoldDb = clampDb (hold);

    return std::abs (meter.levelDb - before.levelDb) > visibleChangeDb
        || std::abs (meter.peakHoldDb - before.peakHoldDb) > visibleChangeDb;
}
} // namespace kestorpad
