#include "KickOnTrack.h"

// A kick whose first half-cycle is split by a notch: a lobe reaching its attack (10 % of its peak), a dip
// of about a millisecond and a louder lobe of the same half-cycle, before the body's big swings. On a
// close-mic track, mostly 170-210 ms after another hit of it, the tail masks the first lobe and the tracker
// starts only on the louder one. Each case plays the 600 ms of the track up to 100 ms past the kick.
class SplitLobeKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (SplitLobeKickOnTrack, KickIsDatedToItsFirstLobe)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 2, GetParam(), true);
}

// These went out 4.1-5.4 ms late, where the louder lobe reaches 30 % of the peak so far.
INSTANTIATE_TEST_SUITE_P (InTailOfAnother, SplitLobeKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus5p9dB171msAfterKickSeed2812", 2812u, 25 },
    kickontrack::Case { "minus5p1dB192msAfterKickSeed2812", 2812u, 86 },
    kickontrack::Case { "minus7p1dB207msAfterKickSeed4242", 4242u, 35 },
    kickontrack::Case { "minus10p4dB207msAfterKickSeed4242", 4242u, 57 },
    kickontrack::Case { "minus2p8dB486msAfterKickSeed77", 77u, 81 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
