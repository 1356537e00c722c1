#pragma once
#include <array>
#include <bitset>

// Which pieces of Zolvadeck's face a paint's clip region meets; by default all.
// paint asks the context before it applies the UI scale: unscaled, the renderer
// tests every rectangle of the clip region, scaled only their bounding box, and
// the areas one tick repaints (the trace, the meter, a cell) lie far apart.
namespace zolvadeck
{
struct StripInClip
{
    std::array<bool, 5> cards { true, true, true, true, true };
    std::array<bool, 5> outlines { true, true, true, true, true };
    bool meter = true;
};

struct GridInClip
{
    std::bitset<60> cells = std::bitset<60>().set();   // index row x 12 + column
    bool pulse = true, frame = true;
};

struct FaceInClip
{
    bool learnPanel = true;
    std::array<bool, 3> valueBoxes { true, true, true };   // VELOCITY, ROUND-ROBIN, RETRIGGER
    StripInClip strip;
    GridInClip grid;
};
} // namespace zolvadeck
