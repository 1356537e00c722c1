#pragma once
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <bitset>

// What each area of Zolvadeck's face shows, reduced to the values its painter
// reads. The tick keeps, per area, the state it last had painted and repaints
// an area only when the new state differs, so an editor with nothing changing
// draws nothing. Values are compared exactly: an eased value repaints until it
// settles, and nothing shown is ever left stale. Pure values.
namespace zolvadeck::drawn
{
constexpr int traceLength = 192;
constexpr int cellCount = 60;   // 12 columns x 5 rows, index row x 12 + column

// The learn panel: its slot, the learn state, the envelopes and the trace.
struct LearnPanel
{
    int slot = 0;
    bool learning = false, learned = false;
    int secondsLeft = 0, floorDb = 0;
    float progress = 0.0f;
    float glow = 0.0f, shhhAlpha = 0.0f, floorFlash = 0.0f, warningFlash = 0.0f;
    bool traceEmpty = true, traceActive = false, traceFromPreview = false;
    int traceSlot = 0;
    std::array<float, traceLength> trace {};   // oldest entry first: it scrolls only when it shows a change

    bool operator== (const LearnPanel&) const noexcept;
    bool operator!= (const LearnPanel& other) const noexcept { return ! operator== (other); }
};

// The three value boxes: VELOCITY, ROUND-ROBIN and RETRIGGER.
struct ValueBoxes
{
    std::array<int, 3> values {};
    std::array<bool, 3> hovered {};

    bool operator== (const ValueBoxes&) const noexcept;
    bool operator!= (const ValueBoxes& other) const noexcept { return ! operator== (other); }
};

// One slot's card in the strip.
struct SlotCard
{
    bool hasInput = false, active = false, stereo = false, isLead = false, solo = false, muted = false;
    float outputGainDb = 0.0f, selectAmount = 0.0f;
    juce::String name;

    bool operator== (const SlotCard&) const noexcept;
    bool operator!= (const SlotCard& other) const noexcept { return ! operator== (other); }
};

// The slot strip without its meter.
struct SlotStrip
{
    std::array<SlotCard, 5> cards;
    int selected = 0, renaming = -1;
    bool anyTakes = false;

    bool operator== (const SlotStrip&) const noexcept;
    bool operator!= (const SlotStrip& other) const noexcept { return ! operator== (other); }
};

// The selected slot's LED meter.
struct Meter
{
    float levelDb = -60.0f, peakDb = -60.0f;

    bool operator== (const Meter&) const noexcept;
    bool operator!= (const Meter& other) const noexcept { return ! operator== (other); }
};

// One take-grid cell as the selected slot (and, during a switch, the previous one) shows it.
struct Cell
{
    bool hasAudio = false, previousHasAudio = false;
    float peak = 0.0f, previousPeak = 0.0f, flash = 0.0f;

    bool operator== (const Cell&) const noexcept;
    bool operator!= (const Cell& other) const noexcept { return ! operator== (other); }
};

// The take grid: what every cell shares, the cells, and the pulsing next cell.
struct TakeGrid
{
    bool anyInput = false, listening = false;
    int columns = 12, rows = 5, current = 0, previous = 0;
    bool currentActive = false, previousActive = false;
    float currentGainDb = 0.0f, previousGainDb = 0.0f;
    bool switching = false;
    double switchElapsedMs = 0.0;   // only while switching
    std::array<Cell, cellCount> cells;
    int pulseColumn = -1, pulseRow = -1;   // -1: no pulse
    float pulsePhase = 0.0f;

    bool hasPulse() const noexcept { return pulseColumn >= 0 && pulseRow >= 0; }
    // Everything but the cells and the pulse: a change here repaints the whole grid.
    bool sameFrame (const TakeGrid&) const noexcept;
    bool samePulse (const TakeGrid&) const noexcept;
    std::bitset<cellCount> changedCells (const TakeGrid&) const noexcept;
};

// The whole face, area by area (the hint bubble and the about panel keep their own).
struct Face
{
    LearnPanel learnPanel;
    ValueBoxes valueBoxes;
    SlotStrip slotStrip;
    Meter meter;
    TakeGrid takeGrid;
};
} // namespace zolvadeck::drawn
