#include <gtest/gtest.h>
#include "TrackExcerpt.h"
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
        const auto folder = recordedkit::installedKitsFolder().getChildFile (kitName);
        auto kit = recordedkit::loadKit (folder, kitOwnRate);

        if (snare > 0)
            kit.snare = recordedkit::nthInstrument (folder, recordedkit::Role::snare, snare, kitOwnRate);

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

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::snare, settings);
    ASSERT_EQ (track.sampleRate, kitOwnRate);
    ASSERT_LT (c.hit, track.attacks.size());

    const auto attack = track.attacks[c.hit];
    const auto onsets = closemic::onsetsAroundAttack (track, attack, 600.0f, 100.0f);
    const auto voices = closemic::voicesNear (onsets, attack, attack - closemic::samplesOfMs (20.0f, kitOwnRate),
                                              attack + closemic::samplesOfMs (60.0f, kitOwnRate));

    ASSERT_GE (voices.count, 1u) << c.name;
    EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f, kitOwnRate))
        << c.name << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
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
