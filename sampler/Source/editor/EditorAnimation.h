#pragma once

// The editor's eased values, each advanced once per 16 ms tick. Pure, so the
// rates are tested as numbers.
namespace zolvadeck
{
// 3t^2 - 2t^3 of t clamped to 0..1.
float smoothStep01 (float t) noexcept;

// The learn panel's envelopes: the trace parts (glow), the "Shhh" sign fades
// in, a newly shown floor flashes, a refused LISTEN flashes the LEARN button.
struct LearnPanelEnvelopes
{
    float glow = 0.0f, shhhAlpha = 0.0f, floorFlash = 0.0f, warningFlash = 0.0f;
    int shownSlot = -1;
    int shownFloorDb = -9999;   // -9999: the shown slot is not learned

    static constexpr int unlearnedFloor = -9999;

    // One tick for the selected slot, its learn state and floor.
    void step (int selectedSlot, bool learning, bool learned, float floorDb) noexcept;
};

// One slot's LED meter: the level jumps up and falls 16 % of the distance per
// tick; the peak holds for 600 ticks.
struct MeterBallistics
{
    float levelDb = -60.0f, peakDb = -60.0f;
    int peakHoldTicks = 0;

    static constexpr int holdTicks = 600;

    // The dB the meter takes from a linear peak: -100 at or below 1e-9, held to -60..+12.
    static float levelForPeak (float linearPeak) noexcept;
    void step (float linearPeak) noexcept;
};

// A selection highlight: 16 % of the way to its target per tick, snapping
// within 0.01.
float easeSelection (float amount, float target) noexcept;

// A per-cell flash after a preview: 0.028 less per tick, never below 0.
float fadeCellFlash (float flash) noexcept;

// The breathing of the cell the next hit fills at a time in ms: 0..1, about 0.97 s a period.
float nextCellPulsePhase (double ms) noexcept;
} // namespace zolvadeck
