#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <string>

// A kick 90-150 ms after a louder one, still in its tail, the snare bleeding in 20 dB down between
// them. Its first lobe is a dark plateau of some 4 ms that runs up to the beater's click, a short
// bright notch in the input just ahead of the body; the search's strongest novelty lies on the
// body. The voice starts at the lobe.
namespace
{
struct LobeAheadOfBeaterCase
{
    const char* name;
    float firstStrength;   // of the kick ahead
    float strength;        // of the kick after it
    float gapMs;           // between them
};

constexpr float beaterFullPeak = 0.89f;   // -1 dBFS
constexpr float beaterBleedPeak = 0.1f * beaterFullPeak;
} // namespace

class LobeAheadOfBeaterKick : public ::testing::TestWithParam<LobeAheadOfBeaterCase> {};

TEST_P (LobeAheadOfBeaterKick, KickIsDatedToItsLobeNotItsClick)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit ("ForzeeStereo");
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage ("ForzeeStereo");

    std::vector<float> track ((size_t) closemic::samplesOfMs (c.gapMs + 700.0f), 0.0f);
    const auto firstStart = closemic::samplesOfMs (100.0f);
    closemic::placeLayer (track, kit.kick.layerFor (c.firstStrength), firstStart, c.firstStrength * beaterFullPeak);
    closemic::placeLayer (track, kit.snare.layerFor (1.0f), firstStart + closemic::samplesOfMs (0.5f * c.gapMs), beaterBleedPeak);
    const auto attack = closemic::placeLayer (track, kit.kick.layerFor (c.strength), firstStart + closemic::samplesOfMs (c.gapMs),
                                              c.strength * beaterFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), attack, attack - closemic::samplesOfMs (20.0f),
                                                                 attack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voices, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
}

// These went out 3.5-5 ms late, at the beater's click.
INSTANTIATE_TEST_SUITE_P (KickInTailOfKick, LobeAheadOfBeaterKick, ::testing::Values (
    LobeAheadOfBeaterCase { "minus9p1dB90msAfterMinus4p4dB", 0.60f, 0.35f, 90.0f },
    LobeAheadOfBeaterCase { "minus6dB90msAfterMinus4p4dB", 0.60f, 0.50f, 90.0f },
    LobeAheadOfBeaterCase { "minus3p7dB90msAfterMinus0p9dB", 0.90f, 0.65f, 90.0f },
    LobeAheadOfBeaterCase { "minus9p1dB150msAfterMinus4p4dB", 0.60f, 0.35f, 150.0f },
    LobeAheadOfBeaterCase { "minus10p5dB150msAfterMinus0p9dB", 0.90f, 0.30f, 150.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
