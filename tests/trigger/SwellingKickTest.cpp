#include "KickOnTrack.h"

// A kick whose body swells over some 15-20 ms: its first lobes at a third of the level its body reaches
// later, each half-cycle a little louder. Played softly on a close-mic track, the trackers give up on
// the first lobes (or never start on them) and the hit is accepted only on a late half-cycle, with the
// whole swell still in the look-ahead; it must be dated where the swell rose out of the quiet.
struct SwellingKickCase
{
    kickontrack::Case hit;
    const char* kit;
    int kick;   // the kit's n-th kick (0 = the first)
};

inline void PrintTo (const SwellingKickCase& c, std::ostream* os) { *os << c.hit.name; }

class SwellingKickOnTrack : public ::testing::TestWithParam<SwellingKickCase> {};

TEST_P (SwellingKickOnTrack, KickIsDatedToWhereTheSwellBegan)
{
    const auto& c = GetParam();
    kickontrack::expectVoiceAtTheAttack (c.kit, c.kick, c.hit, true);
}

// These went out 15.7-16.9 ms late, on the half-cycle that brought the tracker over the threshold.
INSTANTIATE_TEST_SUITE_P (AcceptedLate, SwellingKickOnTrack, ::testing::Values (
    SwellingKickCase { { "minus5p4dBSeed1", 1u, 25 }, "VariBreaks", 0 },
    SwellingKickCase { { "minus6p3dBSeed99", 99u, 77 }, "VariBreaks", 0 },
    SwellingKickCase { { "minus9p3dBSeed1", 1u, 59 }, "VariBreaks", 0 },
    SwellingKickCase { { "minus4p7dBSeed99", 99u, 108 }, "VariBreaks", 0 },
    SwellingKickCase { { "lowerTunedMinus10p3dBSeed2812", 2812u, 79 }, "rumpf_kit_z01_h2", 3 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.hit.name); });
