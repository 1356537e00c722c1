#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// The loudest kick recording of a kit strikes the head a second time 31.7 ms after its stroke,
// while the drum still rings near its peak: a sharp click, but hardly any rise over the ringing.
// It belongs to the hit: one voice, at the stroke.
namespace
{
struct RestrikeCase
{
    const char* name;
    float strength;        // of the kick whose recording strikes twice
    float earlierStrength; // of a kick ahead of it (0: none)
    float gapMs;           // from that kick
};

constexpr float restrikeFullPeak = 0.89f;   // -1 dBFS
constexpr float restrikeBleedPeak = 0.1f * restrikeFullPeak;
} // namespace

class KickRestrike : public ::testing::TestWithParam<RestrikeCase> {};

TEST_P (KickRestrike, FiresOnceAtTheStroke)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("Millo_MultiLayered2");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("Millo_MultiLayered2");

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 600.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);

    if (c.earlierStrength > 0.0f)
        closemic::placeLayer (track, kit.kick.layerFor (c.earlierStrength), firstStart, c.earlierStrength * restrikeFullPeak);

    // A hat leaks in 20 dB down between the two, as on a session.
    closemic::placeLayer (track, kit.hat.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), restrikeBleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * restrikeFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (65.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": the second stroke fired a voice of its own";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// Each fired a second voice 31.7 ms after the attack.
INSTANTIATE_TEST_SUITE_P (LoudestLayer, KickRestrike, ::testing::Values (
    RestrikeCase { "fullAlone", 1.0f, 0.0f, 200.0f },
    RestrikeCase { "minus1p9dBAlone", 0.8f, 0.0f, 200.0f },
    RestrikeCase { "minus0p9dB250msAfterMinus4p4dB", 0.9f, 0.6f, 250.0f },
    RestrikeCase { "minus1p4dB400msAfterMinus0p5dB", 0.85f, 0.95f, 400.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
