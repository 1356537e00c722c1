#include "KickOnTrack.h"

// A lower-tuned kick whose body builds up over long half-cycles: a first half-cycle of 2.5-3 ms at
// about half the next one, a zero crossing of about a millisecond, then louder half-cycles of some
// 3.5-4 ms. On a close-mic track, 110-220 ms after another hit, the tracker starts only on the second
// half-cycle, where the search's onset and the share point sit together.
class LowBuildingKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (LowBuildingKickOnTrack, KickIsDatedToItsFirstHalfCycle)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 2, GetParam(), true);
}

// These went out 5.0-5.7 ms late, on the second half-cycle's rise.
INSTANTIATE_TEST_SUITE_P (AfterAnotherHit, LowBuildingKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus7p2dB212msAfterKickSeed1", 1u, 19 },
    kickontrack::Case { "minus7p4dB124msAfterKickSeed1", 1u, 31 },
    kickontrack::Case { "minus5p6dB110msAfterKickSeed77", 77u, 40 },
    kickontrack::Case { "minus9p1dB217msAfterKickSeed77", 77u, 108 },
    kickontrack::Case { "minus8p4dB198msAfterKickSeed9001", 9001u, 28 },
    kickontrack::Case { "minus6p5dB183msAfterKickSeed9001", 9001u, 113 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
