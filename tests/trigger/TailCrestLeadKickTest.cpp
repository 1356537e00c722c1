#include "KickOnTrack.h"

// A kick whose first two half-cycles swing at a like level before its body grows, played 75-110 ms
// after another hit on its close-mic track, the hats and the snare bleeding in: the held-down walk
// lands on the second half-cycle's crest and the tail-crest step dates the hit back to the start of
// the first, where it reaches a tenth of its peak. One voice, there.
class TailCrestLeadKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (TailCrestLeadKickOnTrack, KickKeepsItsFirstHalfCycle)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 3, GetParam(), true);
}

// These went out 2.4-2.5 ms late, at the second half-cycle: the weak-lead step moved them on.
INSTANTIATE_TEST_SUITE_P (FirstHalfCyclesAlike, TailCrestLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus4p3dB107msAfterKickSeed77", 77u, 98 },
    kickontrack::Case { "minus0p9dB77msAfterKickSeed9001", 9001u, 7 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
