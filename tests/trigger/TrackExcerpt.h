#pragma once
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <algorithm>

// One hit of a close-mic track, played with the stretch ahead of it that sets the detector's state
// (the tails, the bleed and the levels of the hits before it), so a test on one hit runs in
// milliseconds instead of over the whole track.
namespace closemic
{
/** Runs the detector over the track from msAhead before the attack to msAfter after it, in blocks of
    512. The voices it fires, as positions in the whole track. */
inline std::vector<int64_t> onsetsAroundAttack (const Track& track, int64_t attack, float msAhead, float msAfter)
{
    const auto from = std::max ((int64_t) 0, attack - samplesOfMs (msAhead, track.sampleRate));
    const auto to = std::min ((int64_t) track.audio.size(), attack + samplesOfMs (msAfter, track.sampleRate));
    const std::vector<float> stretch (track.audio.begin() + from, track.audio.begin() + to);

    detectortest::Harness h (track.sampleRate);
    h.run (stretch, 512);

    auto onsets = h.acceptedOnsets();

    for (auto& onset : onsets)
        onset += from;

    return onsets;
}

/** The voices fired from 20 ms ahead of an attack to 60 ms after it, playing the 600 ms of the track
    up to 100 ms past the attack. */
inline VoicesNear voicesAroundAttack (const Track& track, int64_t attack)
{
    return voicesNear (onsetsAroundAttack (track, attack, 600.0f, 100.0f), attack, attack - samplesOfMs (20.0f, track.sampleRate),
                       attack + samplesOfMs (60.0f, track.sampleRate));
}

/** How far a voice starts from an attack, in ms, for failure messages. */
inline double msOff (int64_t distance, const Track& track) { return (double) distance * 1000.0 / track.sampleRate; }
} // namespace closemic
