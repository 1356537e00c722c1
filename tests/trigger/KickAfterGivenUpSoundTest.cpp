#include "KickOnTrack.h"

// A hat or the snare's bleed struck into a kick's ringing tail reopens the suppressor some
// 10-15 ms ahead of the next kick; its tracker gives up under the threshold, and the reopen's
// novelty keeps the dark kick's front score flat as it rises. The kick's trigger signal climbs
// from a weak sound's level to well over the threshold: a clearly played hit, one voice at its
// attack.
struct KickAfterGivenUpSoundCase
{
    const char* kit;
    kickontrack::Case hit;
};

inline void PrintTo (const KickAfterGivenUpSoundCase& c, std::ostream* os) { *os << c.kit << ": " << c.hit.name; }

class KickAfterGivenUpSound : public ::testing::TestWithParam<KickAfterGivenUpSoundCase> {};

TEST_P (KickAfterGivenUpSound, KickGetsOneVoiceAtItsAttack)
{
    const auto& c = GetParam();
    kickontrack::expectVoiceAtTheAttack (c.kit, 0, c.hit, true);
}

// These got no voice at all.
INSTANTIATE_TEST_SUITE_P (OnTrack, KickAfterGivenUpSound, ::testing::Values (
    KickAfterGivenUpSoundCase { "The Black Pearl 1.0", { "pearlMinus3p9dB370msAfterKickSeed2812", 2812u, 9 } },
    KickAfterGivenUpSoundCase { "The Black Pearl 1.0", { "pearlMinus4p6dB524msAfterKickSeed22", 22u, 62 } },
    KickAfterGivenUpSoundCase { "Millo_MultiLayered2", { "milloMinus4dB408msAfterKickSeed11", 11u, 36 } },
    KickAfterGivenUpSoundCase { "Millo-Drums_v.1", { "milloDrumsMinus5p9dB371msAfterKickSeed88", 88u, 28 } },
    KickAfterGivenUpSoundCase { "VariBreaks", { "breaksFullKick459msAfterKickSeed1", 1u, 53 } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.hit.name); });
