#include <gtest/gtest.h>
#include "KickOnTrack.h"
#include <string>

// A kick some 400-550 ms after the one before, the other drum and the hats bleeding in 20 dB down.
// Its first lobe carries the search's strongest novelty, while the front tracker starts only at the
// body some 4-5 ms later, so no front is scored that confirms the search, and the hit falls back to
// the tracker's onset on the body. The voice starts at the lobe all the same. Each case plays the
// 600 ms of a close-mic track up to 100 ms past the kick.
namespace
{
struct UnconfirmedCase
{
    const char* name;
    const char* kit;
    uint32_t seed;
    size_t hit;   // index of the kick among the track's attacks
};
} // namespace

class UnconfirmedLobeKick : public ::testing::TestWithParam<UnconfirmedCase> {};

TEST_P (UnconfirmedLobeKick, KickIsDatedToItsFirstLobe)
{
    const auto& c = GetParam();
    kickontrack::expectVoiceAtTheAttack (recordedkit::installedKit (c.kit), c.kit, c.seed, c.hit, c.name, false);
}

// These went out 4.0-5.6 ms late, on the body.
INSTANTIATE_TEST_SUITE_P (Recordings, UnconfirmedLobeKick, ::testing::Values (
    UnconfirmedCase { "minus4dB410msAfterKickSeed2812", "Millo_MultiLayered2", 2812u, 38 },
    UnconfirmedCase { "minus9p6dB547msAfterKickSeed2812", "Millo_MultiLayered2", 2812u, 72 },
    UnconfirmedCase { "minus7p5dB380msAfterKickSeed4242", "Millo_MultiLayered2", 4242u, 45 },
    UnconfirmedCase { "minus3p6dB370msAfterKickSeed2812", "ForzeeStereo", 2812u, 9 },
    UnconfirmedCase { "minus5p9dB492msAfterKickSeed77", "ForzeeStereo", 77u, 57 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
