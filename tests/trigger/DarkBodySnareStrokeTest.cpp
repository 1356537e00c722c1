#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"

// A snare whose body is dark for a snare rings up out of a soft, dark first stroke: a few low
// cycles 4-5 ms ahead of the crack, at a third to a half of the crack's start. Landing in the
// ringing tail of another snare, the hit is accepted early in its crack, with the suppressor
// holding its onset down; the stroke, not the crack, is its attack. Two recorded snares of a kit
// with such a body, the second in the first one's tail.
namespace
{
struct DarkBodySnareCase
{
    const char* name;
    float firstStrength, secondStrength;
    float gapMs;
};

constexpr const char* darkBodySnareKit = "Millo-Drums_v.1";
constexpr float darkBodySnareFullPeak = 0.89f;   // -1 dBFS
} // namespace

class DarkBodySnareStroke : public ::testing::TestWithParam<DarkBodySnareCase> {};

TEST_P (DarkBodySnareStroke, SnareInAnotherSnaresTailStartsAtItsStroke)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (darkBodySnareKit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (darkBodySnareKit);

    std::vector<float> track ((size_t) closemic::samplesOfMs (1000.0f), 0.0f);
    const auto first = closemic::placeLayer (track, kit.snare.layerFor (c.firstStrength), closemic::samplesOfMs (300.0f),
                                             c.firstStrength * darkBodySnareFullPeak);
    const auto second = closemic::placeLayer (track, kit.snare.layerFor (c.secondStrength), closemic::samplesOfMs (300.0f + c.gapMs),
                                              c.secondStrength * darkBodySnareFullPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voices, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), second, first + closemic::samplesOfMs (40.0f));

    EXPECT_EQ (voices, 1u) << c.name << ": the second snare fires one voice";
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                         << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate
                                                         << " ms off the attack";
}

INSTANTIATE_TEST_SUITE_P (Recordings, DarkBodySnareStroke, ::testing::Values (
    DarkBodySnareCase { "fullAfterFull150ms", 1.0f, 1.0f, 150.0f },
    DarkBodySnareCase { "loudAfterFull90ms", 1.0f, 0.8f, 90.0f },
    DarkBodySnareCase { "softAfterFull210ms", 1.0f, 0.45f, 210.0f },
    DarkBodySnareCase { "softestAfterLoud225ms", 0.8f, 0.35f, 225.0f },
    DarkBodySnareCase { "mediumAfterMedium90ms", 0.6f, 0.6f, 90.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
