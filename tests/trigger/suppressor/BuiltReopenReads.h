#pragma once
#include <climits>

// The suppressor's reads as the reopen rules take them, set by a test instead of grown from an
// input: levels as shares of the tail's held peak (1), rises as how many samples back they were.
namespace reopenreads
{
constexpr int window1Ms = 48;                  // 48 kHz
constexpr int never = INT_MAX / 2;             // no rise seen
constexpr int ms (float milliseconds) { return (int) (milliseconds * (float) window1Ms); }

struct BuiltReads
{
    float input = 0.6f;          // the broadband envelope now
    float held = 1.0f;           // the tail's held peak
    float reference = 0.5f;      // the reopen reference (the tail's current level)
    int tailAge = ms (100.0f);
    float highs = 0.03f;         // high-passed peak over the last millisecond
    int highsRiseBack = never;
    float highsHeight = 0.0f;    // how far the last high-passed rise stood over its reference
    float broadband = 0.6f;      // broadband peak over the last millisecond
    int strokeRiseBack = never;  // a broadband rise over the last few ms' crests
    int bodyRiseBack = never;    // a broadband rise over the last 20 ms' crests

    float inputLevel() const noexcept { return input; }
    float heldPeak() const noexcept { return held; }
    float reopenReference() const noexcept { return reference; }
    int tailAgeSamples() const noexcept { return tailAge; }
    float highsLevel() const noexcept { return highs; }
    bool highsRoseWithin (int samples) const noexcept { return highsRiseBack <= samples; }
    float highsRiseHeight() const noexcept { return highsHeight; }
    float broadbandLevel() const noexcept { return broadband; }
    bool strokeRoseWithin (int samples) const noexcept { return strokeRiseBack <= samples; }
    bool bodyRoseWithin (int samples) const noexcept { return bodyRiseBack <= samples; }
};
} // namespace reopenreads
