#pragma once

namespace kestorpad
{
/** One meter as the editor shows it: the displayed level and the held peak,
    both in dB within floorDb..ceilingDb, and the time before the held peak may fall. */
struct MeterReading
{
    static constexpr float floorDb = -60.0f;
    static constexpr float ceilingDb = 12.0f;
    static constexpr float holdTime = 10.0f;   // seconds a new peak stays up

    float levelDb = floorDb;
    float peakHoldDb = floorDb;
    float peakHoldSeconds = 0.0f;
};

/** A linear peak as a meter target: floorDb for 0 or less, else its dB value
    clamped to floorDb..ceilingDb. */
float peakToMeterDb (float linearPeak) noexcept;

/** The meter step in seconds between two ticks of a millisecond clock: the
    difference clamped to 1/240..0.25 s, or 1/60 s when there was no earlier tick (previousMs 0). */
float meterTickSeconds (double nowMs, double previousMs) noexcept;

/** One tick of meter ballistics toward targetDb over dt seconds: instant rise,
    exponential fall (0.84 per 1/60 s), and a peak hold of holdTime seconds.
    True when the displayed level or the held peak moved by more than 0.01 dB. */
bool stepMeterReading (MeterReading& meter, float targetDb, float dt) noexcept;
} // namespace kestorpad
