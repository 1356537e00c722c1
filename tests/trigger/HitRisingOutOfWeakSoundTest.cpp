#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>

// A hi-hat leaking into the kick's microphone (26 dB down) 8.5 ms ahead of a clearly played kick
// starts a front that never reaches the threshold, and its novelty leaves the kick's own attack
// without a front of its own. The kick still fires one voice at its own attack; the leaking hat,
// heard on its own after an earlier kick, fires nothing.
namespace
{
struct RiseOutOfWeakSoundCase
{
    const char* name;
    const char* kitName;
    float leakLeadMs;    // how long before the kick the leaking sound begins
    float kickDb;        // the kick's peak relative to a full hit
};

constexpr float riseCaseFullPeak = 0.89f;       // -1 dBFS
constexpr float riseCaseLeakPeak = 0.0446f;     // 26 dB under a full hit

float riseCaseGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

class HitRisingOutOfWeakSound : public ::testing::TestWithParam<RiseOutOfWeakSoundCase> {};

TEST_P (HitRisingOutOfWeakSound, FiresOnceAtTheKicksOwnAttack)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kitName);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kitName);

    std::vector<float> track ((size_t) closemic::samplesOfMs (1200.0f), 0.0f);
    const auto hitStart = closemic::samplesOfMs (700.0f);
    const auto listenFrom = closemic::samplesOfMs (300.0f);
    closemic::placeLayer (track, kit.kick.layerFor (0.8f), closemic::samplesOfMs (150.0f), 0.8f * riseCaseFullPeak);   // an earlier kick
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), closemic::samplesOfMs (400.0f), riseCaseLeakPeak);   // the hat on its own
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), hitStart - closemic::samplesOfMs (c.leakLeadMs), riseCaseLeakPeak);
    const auto strength = riseCaseGain (c.kickDb);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (strength), hitStart, strength * riseCaseFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voicesAfterEarlierKick, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, listenFrom);

    EXPECT_EQ (voicesAfterEarlierKick, 1u) << c.name << ": the hat must fire nothing, the kick one voice";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                         << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate
                                                         << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (HatAhead, HitRisingOutOfWeakSound, ::testing::Values (
    RiseOutOfWeakSoundCase { "hat8p5msAheadOfMinus4dBKick", "rumpf_kit_z01_h2", 8.5f, -4.2f },
    RiseOutOfWeakSoundCase { "hat8p5msAheadOfMinus6dBKick", "rumpf_kit_z01_h2", 8.5f, -6.3f },
    RiseOutOfWeakSoundCase { "hat8p5msAheadOfMinus7dBKick", "rumpf_kit_z01_h2", 8.5f, -7.3f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
