#include <gtest/gtest.h>
#include "KickOnTrack.h"

// A soft kick some 190-280 ms after the one before, the snare and the hats bleeding in 20 dB down.
// Its head moves well ahead of the beater: a first lobe at a fifth to a quarter of the body, a dip,
// then the body some 4 ms later. The hit is accepted only once the body has swung through its first
// crest, so the lobe stays below the usual share of the peak so far. The voice starts at the lobe.
// A kick whose first cycles swing at a fraction of its body ahead of a louder lobe is not dated onto
// them. Each case plays the 600 ms of a close-mic track up to 100 ms past the kick.
namespace
{
struct CrestCase
{
    const char* name;
    const char* kit;
    int kick;     // which of the kit's kicks (0 = the first)
    uint32_t seed;
    size_t hit;   // index of the kick among the track's attacks
};
} // namespace

class LobeAheadOfCrestKick : public ::testing::TestWithParam<CrestCase> {};

TEST_P (LobeAheadOfCrestKick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    const auto kit = c.kick == 0 ? recordedkit::installedKit (c.kit) : kickafterkick::withKick (c.kit, c.kick);
    kickontrack::expectVoiceAtTheAttack (kit, c.kit, c.seed, c.hit, c.name, true);
}

// The first five went out 3.4-4.0 ms late, on the body. The last two, rumpf's fourth bass drum, go
// out 2.9 ms early, on its first cycles, unless the body must rise from the dip without a break.
INSTANTIATE_TEST_SUITE_P (Recordings, LobeAheadOfCrestKick, ::testing::Values (
    CrestCase { "minus8p3dB235msAfterKickSeed4242", "BJA_Pacific", 0, 4242u, 2 },
    CrestCase { "minus9p7dB278msAfterKickSeed4242", "BJA_Pacific", 0, 4242u, 51 },
    CrestCase { "minus9p7dB207msAfterKickSeed4242", "BJA_Pacific", 0, 4242u, 57 },
    CrestCase { "minus8p9dB189msAfterKickSeed1", "BJA_Pacific", 0, 1u, 104 },
    CrestCase { "minus9p5dB235msAfterKickSeed77", "BJA_Pacific", 0, 77u, 67 },
    CrestCase { "bassDrum4Minus1p2dB190msAfterKickSeed1", "rumpf_kit_z01_h2", 3, 1u, 18 },
    CrestCase { "bassDrum4Minus1p6dB220msAfterKickSeed77", "rumpf_kit_z01_h2", 3, 77u, 32 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
