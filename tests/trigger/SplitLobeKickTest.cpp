#include "KickAfterKick.h"
#include "TrackExcerpt.h"

// A kick whose first half-cycle is split by a notch: a lobe reaching its attack (10 % of its peak), a dip
// of about a millisecond and a louder lobe of the same half-cycle, before the body's big swings. On a
// close-mic track, mostly 170-210 ms after another hit of it, the tail masks the first lobe and the tracker
// starts only on the louder one. Each case plays the 600 ms of the track up to 100 ms past the kick.
namespace
{
struct SplitLobeCase
{
    const char* name;
    uint32_t seed;
    size_t hit;   // index of the kick among the track's attacks
};
} // namespace

class SplitLobeKickOnTrack : public ::testing::TestWithParam<SplitLobeCase> {};

TEST_P (SplitLobeKickOnTrack, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    constexpr const char* kitName = "rumpf_kit_z01_h2";
    const auto kit = kickafterkick::withKick (kitName, 2);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (kitName);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    ASSERT_LT (c.hit, track.attacks.size());

    const auto attack = track.attacks[c.hit];
    const auto voices = closemic::voicesAroundAttack (track, attack);

    ASSERT_EQ (voices.count, 1u) << c.name;
    EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f))
        << c.name << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
}

// These went out 4.1-5.4 ms late, where the louder lobe reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (InTailOfAnother, SplitLobeKickOnTrack, ::testing::Values (
    SplitLobeCase { "minus5p9dB171msAfterKickSeed2812", 2812u, 25 },
    SplitLobeCase { "minus5p1dB192msAfterKickSeed2812", 2812u, 86 },
    SplitLobeCase { "minus7p1dB207msAfterKickSeed4242", 4242u, 35 },
    SplitLobeCase { "minus10p4dB207msAfterKickSeed4242", 4242u, 57 },
    SplitLobeCase { "minus2p8dB486msAfterKickSeed77", 77u, 81 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
