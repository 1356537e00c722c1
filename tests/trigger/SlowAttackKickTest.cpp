#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include <cmath>
#include <limits>

// The soft layers of some recorded kicks build up slowly: a faint beater front, then a
// rounded body that reaches the threshold only some milliseconds later. Played softly a few
// hundred milliseconds after loud kicks, such a hit must still fire one voice, and that voice
// must start at the drum's own attack, not where the body became loud.
namespace
{
struct SlowAttackCase
{
    const char* name;
    float softStrength;   // of the soft hit, relative to the loud ones
    float gapMs;          // from the last loud kick to the soft one
};

constexpr float slowAttackLoudPeak = 0.89f;   // -1 dBFS
constexpr int slowAttackLoudKicks = 3;
constexpr float slowAttackLoudSpacingMs = 400.0f;

} // namespace

class SlowAttackKick : public ::testing::TestWithParam<SlowAttackCase> {};

TEST_P (SlowAttackKick, SoftHitAfterLoudOnesFiresOnceAtItsAttack)
{
    const auto& c = GetParam();
    const auto& kick = recordedkit::installedKit ("BJA_Pacific").kick;
    ASSERT_FALSE (kick.isEmpty()) << recordedkit::missingKitMessage ("BJA_Pacific");

    std::vector<float> track ((size_t) closemic::samplesOfMs (2500.0f), 0.0f);
    auto start = closemic::samplesOfMs (100.0f);

    for (int i = 0; i < slowAttackLoudKicks; ++i, start += closemic::samplesOfMs (slowAttackLoudSpacingMs))
        closemic::placeLayer (track, kick.layerFor (1.0f), start, slowAttackLoudPeak);

    start += closemic::samplesOfMs (c.gapMs - slowAttackLoudSpacingMs);
    const auto softAttack = closemic::placeLayer (track, kick.layerFor (c.softStrength), start, c.softStrength * slowAttackLoudPeak);

    detectortest::Harness h (recordedkit::installedKitRate);
    h.run (track, 512);

    const auto [voicesOnSoftHit, nearestDistance] = closemic::voicesNear (h.acceptedOnsets(), softAttack,
                                                                          softAttack - closemic::samplesOfMs (20.0f),
                                                                          softAttack + closemic::samplesOfMs (60.0f));

    EXPECT_EQ (voicesOnSoftHit, 1u) << c.name;
    EXPECT_LE (nearestDistance, closemic::samplesOfMs (2.0f)) << c.name << ": the voice starts "
                                                    << (double) nearestDistance * 1000.0 / recordedkit::installedKitRate << " ms off the attack";
    EXPECT_EQ (h.acceptedOnsets().size(), (size_t) slowAttackLoudKicks + 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P (SoftLayers, SlowAttackKick, ::testing::Values (
    SlowAttackCase { "minus7dBAfter300ms", 0.45f, 300.0f },
    SlowAttackCase { "minus8dBAfter250ms", 0.40f, 250.0f },
    SlowAttackCase { "minus9dBAfter500ms", 0.36f, 500.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
