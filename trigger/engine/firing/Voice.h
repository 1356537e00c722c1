#pragma once
#include <cstdint>

namespace kestorpad
{
/** One playing one-shot. It names its sample by slot, layer and index into the
    current block's layer set, never by pointer, so a new set cannot leave it dangling. */
struct Voice
{
    bool active = false;
    int slot = 0;
    int position = 0;        // next frame to play
    int length = 0;
    int startDelay = 0;      // samples to wait before sounding
    float gain = 1.0f;
    int64_t startSerial = 0; // compared unsigned, smallest = oldest
    int layer = 0;
    int sampleIndex = 0;
    int roundRobinSlot = 0;  // matrix row, for the display
};
} // namespace kestorpad
