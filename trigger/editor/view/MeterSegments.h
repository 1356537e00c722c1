#pragma once
#include <juce_graphics/juce_graphics.h>

// The input and output meters' 36 segments of 2 dB from +12 dB at the top to
// -60 dB at the bottom: each segment's colour, how far the level lights it,
// and whether it shows the held peak. Pure functions.

namespace kestorpad
{
constexpr int meterSegmentCount = 36;
constexpr float meterSegmentDb = 2.0f;

/** One segment as the painter draws it for a level and a held peak. */
struct MeterSegmentState
{
    float topDb = 0.0f;        // upper edge
    float bottomDb = 0.0f;     // lower edge
    juce::Colour colour;
    float litShare = 0.0f;     // 0..1: how much of the segment's 2 dB the level reaches
    float glow = 0.0f;         // 0..1: outline strength, full from a share of 0.35
    float fill = 0.0f;         // 0..1: lit height, from a share of 0.25 on
    bool holdsPeak = false;    // the held peak lies in (bottom, top]
};

/** The colour of a segment by its middle in dB: red above 0 dB, yellow toward
    orange from -12 to 0 dB, green toward yellow from -36 to -12 dB, green below. */
juce::Colour meterSegmentColour (float middleDb) noexcept;

/** What a meter draws of a reading: its level, and the held peak where a segment shows it (the
    floor where none does), both clamped to -60..+12 dB. Readings with equal looks draw the same
    pixels, so the tick repaints a meter only when its look changed. */
struct MeterLook
{
    float levelDb = -60.0f;
    float shownHoldDb = -60.0f;

    bool operator== (const MeterLook& other) const noexcept { return levelDb == other.levelDb && shownHoldDb == other.shownHoldDb; }
    bool operator!= (const MeterLook& other) const noexcept { return ! operator== (other); }
};

MeterLook meterLook (float levelDb, float holdDb) noexcept;

/** Segment index (0 at the top) for a level and a held peak, both clamped to
    -60..+12 dB; a hold at or within 0.1 dB of -60 dB is never shown. */
MeterSegmentState meterSegmentState (int index, float levelDb, float holdDb) noexcept;
} // namespace kestorpad
