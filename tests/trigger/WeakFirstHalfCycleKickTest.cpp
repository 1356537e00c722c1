#include "KickOnTrack.h"

// A pitched kick opening with a short half-cycle at about half its second one, then swinging low for
// well over a millisecond before the second rises. On a close-mic track, often 100-200 ms after
// another hit, the tracker starts only on the body and the low swing passes for the quiet ahead of
// the hit. Each case plays the track up to the kick.
class WeakFirstHalfCycleKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (WeakFirstHalfCycleKickOnTrack, KickIsDatedToItsFirstHalfCycle)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 2, GetParam(), true);
}

// These went out 3.4-3.6 ms late, at the start of the second half-cycle.
INSTANTIATE_TEST_SUITE_P (AfterLowSwing, WeakFirstHalfCycleKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus3p0dB108msAfterKickSeed1", 1u, 2 },
    kickontrack::Case { "minus9p2dB137msAfterKickSeed77", 77u, 46 },
    kickontrack::Case { "minus6p1dB130msAfterKickSeed4242", 4242u, 82 },
    kickontrack::Case { "minus6p0dB131msAfterKickSeed9001", 9001u, 35 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
