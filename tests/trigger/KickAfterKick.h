#pragma once
#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// A recorded kick some tens or hundreds of ms after another of the same kit, the snare bleeding in
// 20 dB down halfway between them: the second kick must get exactly one voice, within 2 ms of its
// attack. Shared by the tests of the re-dating rules for a kick in another's tail.
namespace kickafterkick
{
struct Case
{
    const char* name;
    float firstStrength;   // of the kick ahead
    float strength;        // of the kick after it
    float gapMs;           // between them
};

constexpr float fullPeak = 0.89f;   // -1 dBFS
constexpr float bleedPeak = 0.1f * fullPeak;

/** Runs the detector over the track: exactly one voice from 20 ms ahead of the attack to 60 ms
    after it, within 2 ms of the attack. */
inline void expectOneVoiceNear (const std::vector<float>& track, int64_t attack, const char* name)
{
    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voices, 1u) << name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

inline void expectOneVoiceAtTheAttack (const recordedkit::Kit& kit, const Case& c)
{
    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kit.kick.layerFor (c.firstStrength), firstStart, c.firstStrength * fullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), bleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * fullPeak);

    expectOneVoiceNear (track, attack, c.name);
}

inline void expectOneVoiceAtTheAttack (const char* kitName, const Case& c)
{
    const auto& kit = recordedkit::installedKit (kitName);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (kitName);
    expectOneVoiceAtTheAttack (kit, c);
}

/** The kit with its n-th kick (0 = the first) in place of the first. */
inline recordedkit::Kit withKick (const char* kitName, int n)
{
    auto kit = recordedkit::installedKit (kitName);
    kit.kick = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (kitName), recordedkit::Role::kick, n,
                                           recordedkit::installedKitRate);
    return kit;
}

inline std::string caseName (const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
} // namespace kickafterkick
