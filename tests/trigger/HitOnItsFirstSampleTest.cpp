#include <gtest/gtest.h>
#include "KickOnTrack.h"
#include <map>
#include <string>

// At a kit's own 44.1 kHz a snare that jumps out of the weak sound ahead of it (its pre-noise, a
// hat's bleed) can be accepted on the very first sample of its attack. Its voice starts at that
// attack, not on the weak sound some 4-6 ms ahead, as it does when the grid falls a sample later
// (the same hits at 48 kHz).
namespace
{
constexpr double kitOwnRate = 44100.0;

struct FirstSampleCase
{
    const char* name;
    const char* kit;
    int snare;   // the kit's n-th snare (0 = the first)
    uint32_t seed;
    size_t hit;  // index of the snare among the track's attacks
};

void PrintTo (const FirstSampleCase& c, std::ostream* os) { *os << c.name; }

/** The kit at its own rate with its n-th snare, read once per test program. */
const recordedkit::Kit& kitAtOwnRate (const char* kitName, int snare)
{
    static std::map<std::string, recordedkit::Kit> kits;
    const auto key = std::string (kitName) + "/" + std::to_string (snare);
    auto found = kits.find (key);

    if (found == kits.end())
    {
        auto kit = kickontrack::kitAtRate (kitName, kitOwnRate);

        if (snare > 0)
            kit.snare = recordedkit::nthInstrument (recordedkit::installedKitsFolder().getChildFile (kitName),
                                                    recordedkit::Role::snare, snare, kitOwnRate);

        found = kits.emplace (key, std::move (kit)).first;
    }

    return found->second;
}
} // namespace

class HitOnItsFirstSample : public ::testing::TestWithParam<FirstSampleCase> {};

TEST_P (HitOnItsFirstSample, StartsAtItsAttackNotAtTheSoundAhead)
{
    const auto& c = GetParam();
    const auto& kit = kitAtOwnRate (c.kit, c.snare);
    ASSERT_TRUE (kit.isComplete() && ! kit.snare.isEmpty()) << recordedkit::missingKitMessage (c.kit);

    kickontrack::expectVoiceAtTheAttack (kit, c.kit, c.seed, c.hit, c.name, false, closemic::Drum::snare);
}

INSTANTIATE_TEST_SUITE_P (KitOwnRate, HitOnItsFirstSample, ::testing::Values (
    FirstSampleCase { "ColomboSnareRockSeed2812Hit11", "ColomboAcousticDrumkit", 1, 2812u, 11 },
    FirstSampleCase { "ColomboSnareRockSeed2812Hit19", "ColomboAcousticDrumkit", 1, 2812u, 19 },
    FirstSampleCase { "ColomboSnareRockSeed2812Hit34", "ColomboAcousticDrumkit", 1, 2812u, 34 },
    FirstSampleCase { "ColomboSnareRockSeed2812Hit96", "ColomboAcousticDrumkit", 1, 2812u, 96 },
    FirstSampleCase { "ColomboSnareRockSeed2812Hit115", "ColomboAcousticDrumkit", 1, 2812u, 115 },
    FirstSampleCase { "HardElectro1SnareSeed4242Hit101", "HardElectro1", 0, 4242u, 101 },
    FirstSampleCase { "ElectricEmpireKitSnare1Seed4242Hit101", "ElectricEmpireKit", 0, 4242u, 101 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
