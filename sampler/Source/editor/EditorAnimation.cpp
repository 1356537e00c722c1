/*
 * Advances the editor's eased values one tick at a time. Most steps move a value by a fixed share
 * of the distance left, then snap it to its end once close, so that it settles instead of creeping
 * on. The values live in the caller's structs or floats, and the rates hold only if each step runs
 * once per tick.
 */
#include "EditorAnimation.h"
#include <algorithm>
#include <cmath>

namespace zolvadeck
{
float smoothStep01 (float t) noexcept
{
    t = std::clamp (t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void LearnPanelEnvelopes::step (int selectedSlot, bool learning, bool learned, float floorDb) noexcept
{
    if (learning)
    {
        // From 0, glow reads 0.42, 0.66, 0.80, so the sign starts to fade in on the third tick.
        glow += (1.0f - glow) * 0.42f;
        const auto target = glow > 0.72f ? 1.0f : 0.0f;
        shhhAlpha += (target - shhhAlpha) * 0.18f;
    }
    else
    {
        shhhAlpha += (0.0f - shhhAlpha) * 0.24f;
        // The trace stays parted until the sign has almost gone: from 1, shhhAlpha needs 12 ticks
        // to fall below 0.04, and only then does glow sink.
        const auto target = shhhAlpha > 0.04f ? 1.0f : 0.0f;
        glow += (target - glow) * (target > glow ? 0.42f : 0.16f);
    }
    if (glow < 0.01f) glow = 0.0f;
    if (shhhAlpha < 0.01f) shhhAlpha = 0.0f;

    const auto floor = learned ? (int) std::lround (floorDb) : unlearnedFloor;
    // Another slot's floor is taken over without a flash; only a new floor on the same slot
    // flashes, and not before learning has ended.
    if (selectedSlot != shownSlot)
    {
        shownSlot = selectedSlot;
        shownFloorDb = floor;
        floorFlash = 0.0f;
    }
    else if (! learning && floor != shownFloorDb)
    {
        shownFloorDb = floor;
        floorFlash = 1.0f;
    }
    else if (floorFlash > 0.0f)
    {
        floorFlash *= 0.84f;
        if (floorFlash < 0.02f) floorFlash = 0.0f;
    }

    if (warningFlash > 0.0f)
    {
        warningFlash *= 0.78f;
        if (warningFlash < 0.02f) warningFlash = 0.0f;
    }
}

float MeterBallistics::levelForPeak (float linearPeak) noexcept
{
    // The small-peak test keeps log10 away from zero. A peak of 0.5 gives about -6 dB.
    const auto db = linearPeak <= 1.0e-9f ? -100.0f : std::max (-100.0f, 20.0f * std::log10 (linearPeak));
    return std::clamp (db, -60.0f, 12.0f);
}

void MeterBallistics::step (float linearPeak) noexcept
{
    const auto level = levelForPeak (linearPeak);
    if (level >= levelDb)
        levelDb = level;
    else
        levelDb += (level - levelDb) * 0.16f;

    // Once the hold has run out, the peak drops straight to the current level and a new hold
    // starts.
    if (level >= peakDb || peakHoldTicks < 1)
    {
        peakDb = level;
        peakHoldTicks = holdTicks;
    }
    else
    {
        --peakHoldTicks;
    }
}

float easeSelection (float amount, float target) noexcept
{
    amount += (target - amount) * 0.16f;
    return std::abs (target - amount) < 0.01f ? target : amount;
}

float fadeCellFlash (float flash) noexcept
{
    return flash > 0.0f ? std::max (0.0f, flash - 0.028f) : flash;
}

float nextCellPulsePhase (double ms) noexcept
{
    return smoothStep01 ((float) (0.5 * std::sin (0.0065 * ms) + 0.5));
}
} // namespace zolvadeck
