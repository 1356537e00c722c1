#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include "DetectorHarness.h"
#include "OnsetScore.h"
#include "SyntheticDrumKit.h"
#include <cctype>
#include <map>
#include <utility>

// The detector at default settings on close-mic kick and snare tracks built
// from recorded kits (Debian's hydrogen-drumkits) with the other drum and the
// hi-hats bleeding in 20 dB down: every hit's onset at the drum's own attack,
// soft hits after loud ones found, the bleed left alone.
namespace
{
using closemic::Drum;

const recordedkit::Kit& kitNamed (const std::string& name)
{
    static std::map<std::string, recordedkit::Kit> kits;
    auto found = kits.find (name);

    if (found == kits.end())
        found = kits.emplace (name, name == "synthetic" ? synthetickit::makeKit()
                                                        : recordedkit::installedKit (name))
                    .first;

    return found->second;
}

struct ScoreCase
{
    const char* kit;
    Drum drum;
    double minF1;
    double minVoicesWithin2Ms;
};

std::string nameOf (const ScoreCase& c)
{
    auto name = std::string (c.kit) + (c.drum == Drum::kick ? "_kick" : "_snare");
    for (auto& ch : name)
        if (! std::isalnum ((unsigned char) ch))
            ch = '_';
    return name;
}

class RecordedDrums : public ::testing::TestWithParam<ScoreCase> {};

TEST_P (RecordedDrums, OnsetsLandOnTheDrumsOwnAttacks)
{
    const auto& c = GetParam();
    const auto& kit = kitNamed (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    const closemic::TrackSettings settings;
    const auto track = closemic::buildTrack (kit, c.drum, settings);
    ASSERT_EQ (track.attacks.size(), (size_t) settings.hits);

    detectortest::Harness h (track.sampleRate);
    h.run (track.audio, 512);
    const auto score = onsetscore::scoreOnsets (h.acceptedOnsets(), track.attacks, track.sampleRate);
    std::printf ("[ score    ] %s: %s\n", nameOf (c).c_str(), score.describe().c_str());

    EXPECT_GE (score.f1, c.minF1);
    EXPECT_GE (score.voicesWithinTolerance, c.minVoicesWithin2Ms);
}

// Each kit's figures on the tuned arrangement (closemic::tunedSeed) as the detector reaches them
// today, a little below, so that a change that places hits worse there fails here. The rules were
// worked out on this arrangement, so these figures are higher than the detector reaches elsewhere:
// the held-out floors below say what it does on material no one tuned to. The synthetic kit is the
// tests' own hits in the same arrangement.
INSTANTIATE_TEST_SUITE_P (Kits, RecordedDrums, ::testing::Values (
    ScoreCase { "The Black Pearl 1.0", Drum::kick, 0.83, 0.85 },
    ScoreCase { "The Black Pearl 1.0", Drum::snare, 0.99, 0.99 },
    ScoreCase { "ForzeeStereo", Drum::kick, 0.91, 0.91 },
    ScoreCase { "ForzeeStereo", Drum::snare, 0.91, 0.90 },
    ScoreCase { "ColomboAcousticDrumkit", Drum::kick, 0.98, 0.98 },
    ScoreCase { "ColomboAcousticDrumkit", Drum::snare, 0.98, 0.98 },
    ScoreCase { "Millo_MultiLayered3", Drum::kick, 0.94, 0.94 },
    ScoreCase { "Millo_MultiLayered3", Drum::snare, 0.96, 0.95 },
    ScoreCase { "BJA_Pacific", Drum::kick, 0.87, 0.89 },
    ScoreCase { "BJA_Pacific", Drum::snare, 0.92, 0.91 },
    ScoreCase { "Millo-Drums_v.1", Drum::kick, 0.94, 0.95 },
    ScoreCase { "Millo-Drums_v.1", Drum::snare, 0.86, 0.85 },
    // Kicks and snares whose ringing tails swell again 15-50 ms after the hit: the swell must
    // not reopen the suppressor and fire a second voice.
    ScoreCase { "Millo_MultiLayered2", Drum::kick, 0.92, 0.93 },
    ScoreCase { "Millo_MultiLayered2", Drum::snare, 0.94, 0.94 },
    ScoreCase { "rumpf_kit_z01_h2", Drum::kick, 0.83, 0.80 },
    ScoreCase { "rumpf_kit_z01_h2", Drum::snare, 0.96, 0.96 },
    ScoreCase { "VariBreaks", Drum::kick, 0.86, 0.88 },
    // A snare whose recording begins with milliseconds of noise ahead of its attack; its loud hits
    // are accepted at their first samples over the threshold.
    ScoreCase { "VariBreaks", Drum::snare, 0.95, 0.95 },
    ScoreCase { "HardElectro1", Drum::snare, 0.93, 0.91 },
    ScoreCase { "ElectricEmpireKit", Drum::kick, 0.98, 0.98 },
    ScoreCase { "ElectricEmpireKit", Drum::snare, 0.98, 0.98 },
    ScoreCase { "HardElectro1", Drum::kick, 0.97, 0.97 },
    ScoreCase { "synthetic", Drum::kick, 0.90, 0.89 },
    ScoreCase { "synthetic", Drum::snare, 0.98, 0.98 }),
    [] (const auto& testInfo) { return nameOf (testInfo.param); });

// The same tracks in arrangements no rule and no floor was ever tuned on (closemic::heldOutSeeds),
// and with each kit's second kick and snare, a sound no rule was written for, in place of its first
// (the other drum's second one, where the kit has one, bleeding in). These floors are the held-out
// figures of the worse of the two arrangements less 0.01 to 0.02 (rounded down to the hundredth,
// then 0.01 off); the tuned arrangement above reaches up to 0.09 more on most tracks.
struct HeldOutCase
{
    const char* kit;
    Drum drum;
    int instrument;   // 0: the kit's first kick and snare; 1: their second ones
    double minF1;
    double minVoicesWithin2Ms;
};

/** The kit with its n-th kick and snare in place of its first, where it has them. */
recordedkit::Kit withNthInstruments (const char* kitName, int n)
{
    auto kit = kitNamed (kitName);
    const auto folder = recordedkit::installedKitsFolder().getChildFile (kitName);

    for (auto [role, slot] : { std::pair { recordedkit::Role::kick, &kit.kick }, std::pair { recordedkit::Role::snare, &kit.snare } })
        if (auto other = recordedkit::nthInstrument (folder, role, n, recordedkit::installedKitRate); ! other.isEmpty())
            *slot = std::move (other);

    return kit;
}

class RecordedDrumsHeldOut : public ::testing::TestWithParam<HeldOutCase> {};

TEST_P (RecordedDrumsHeldOut, OnsetsLandOnTheDrumsOwnAttacks)
{
    const auto& c = GetParam();
    const auto kit = c.instrument == 0 ? kitNamed (c.kit) : withNthInstruments (c.kit, c.instrument);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);
    const auto& played = c.drum == Drum::kick ? kit.kick : kit.snare;
    const auto& first = c.drum == Drum::kick ? kitNamed (c.kit).kick : kitNamed (c.kit).snare;
    ASSERT_EQ (played.name == first.name, c.instrument == 0) << c.kit << " has no drum " << c.instrument + 1 << " of this kind";

    for (const auto seed : closemic::heldOutSeeds)
    {
        closemic::TrackSettings settings;
        settings.seed = seed;
        const auto track = closemic::buildTrack (kit, c.drum, settings);

        detectortest::Harness h (track.sampleRate);
        h.run (track.audio, 512);
        const auto score = onsetscore::scoreOnsets (h.acceptedOnsets(), track.attacks, track.sampleRate);
        std::printf ("[ score    ] %s (%s) seed %u: %s\n", nameOf ({ c.kit, c.drum, 0.0, 0.0 }).c_str(),
                     played.name.c_str(), (unsigned) seed, score.describe().c_str());

        EXPECT_GE (score.f1, c.minF1) << "seed " << seed;
        EXPECT_GE (score.voicesWithinTolerance, c.minVoicesWithin2Ms) << "seed " << seed;
    }
}

INSTANTIATE_TEST_SUITE_P (HeldOut, RecordedDrumsHeldOut, ::testing::Values (
    HeldOutCase { "The Black Pearl 1.0", Drum::kick, 0, 0.83, 0.84 },
    HeldOutCase { "The Black Pearl 1.0", Drum::snare, 0, 0.95, 0.96 },
    HeldOutCase { "ForzeeStereo", Drum::kick, 0, 0.86, 0.87 },
    HeldOutCase { "ForzeeStereo", Drum::snare, 0, 0.88, 0.88 },
    HeldOutCase { "ColomboAcousticDrumkit", Drum::kick, 0, 0.94, 0.94 },
    HeldOutCase { "ColomboAcousticDrumkit", Drum::snare, 0, 0.96, 0.96 },
    HeldOutCase { "Millo_MultiLayered3", Drum::kick, 0, 0.92, 0.92 },
    HeldOutCase { "Millo_MultiLayered3", Drum::snare, 0, 0.95, 0.95 },
    HeldOutCase { "BJA_Pacific", Drum::kick, 0, 0.81, 0.81 },
    HeldOutCase { "BJA_Pacific", Drum::snare, 0, 0.89, 0.90 },
    HeldOutCase { "Millo-Drums_v.1", Drum::kick, 0, 0.91, 0.90 },
    HeldOutCase { "Millo-Drums_v.1", Drum::snare, 0, 0.82, 0.82 },
    HeldOutCase { "Millo_MultiLayered2", Drum::kick, 0, 0.89, 0.89 },
    HeldOutCase { "Millo_MultiLayered2", Drum::snare, 0, 0.87, 0.88 },
    HeldOutCase { "rumpf_kit_z01_h2", Drum::kick, 0, 0.84, 0.84 },
    HeldOutCase { "rumpf_kit_z01_h2", Drum::snare, 0, 0.93, 0.93 },
    HeldOutCase { "VariBreaks", Drum::kick, 0, 0.85, 0.86 },
    HeldOutCase { "VariBreaks", Drum::snare, 0, 0.92, 0.92 },
    HeldOutCase { "HardElectro1", Drum::kick, 0, 0.95, 0.95 },
    HeldOutCase { "HardElectro1", Drum::snare, 0, 0.90, 0.89 },
    HeldOutCase { "ElectricEmpireKit", Drum::kick, 0, 0.94, 0.94 },
    HeldOutCase { "ElectricEmpireKit", Drum::snare, 0, 0.98, 0.98 },
    HeldOutCase { "synthetic", Drum::kick, 0, 0.91, 0.90 },
    HeldOutCase { "synthetic", Drum::snare, 0, 0.96, 0.98 }),
    [] (const auto& testInfo) { return nameOf ({ testInfo.param.kit, testInfo.param.drum, 0.0, 0.0 }); });

// The kits' second kicks and snares. Two kicks are far from the others on every arrangement:
// HardElectro1's (F1 0.61-0.74: about a quarter of the voices start more than 2 ms late) and
// rumpf_kit_z01_h2's (0.17-0.29: half its hits get no voice, and many voices fire inside the sound
// of a hit that already has one); their floors only keep them from getting worse.
INSTANTIATE_TEST_SUITE_P (SecondInstruments, RecordedDrumsHeldOut, ::testing::Values (
    HeldOutCase { "BJA_Pacific", Drum::snare, 1, 0.88, 0.90 },
    HeldOutCase { "ColomboAcousticDrumkit", Drum::snare, 1, 0.97, 0.97 },
    HeldOutCase { "ElectricEmpireKit", Drum::kick, 1, 0.97, 0.97 },
    HeldOutCase { "ElectricEmpireKit", Drum::snare, 1, 0.96, 0.96 },
    HeldOutCase { "ForzeeStereo", Drum::snare, 1, 0.97, 0.97 },
    HeldOutCase { "HardElectro1", Drum::kick, 1, 0.59, 0.59 },
    HeldOutCase { "VariBreaks", Drum::kick, 1, 0.91, 0.90 },
    HeldOutCase { "VariBreaks", Drum::snare, 1, 0.94, 0.94 },
    HeldOutCase { "rumpf_kit_z01_h2", Drum::kick, 1, 0.16, 0.16 },
    HeldOutCase { "rumpf_kit_z01_h2", Drum::snare, 1, 0.98, 0.98 }),
    [] (const auto& testInfo) { return nameOf ({ testInfo.param.kit, testInfo.param.drum, 0.0, 0.0 }) + "2"; });

// Hosts run at other rates than the one the detector's limits were set at, and the recordings are
// most often at 44.1 kHz: there the detector reads them sample for sample, at 96 kHz upsampled.
// The two kits' tracks keep their figures at both rates.
struct HostRateCase
{
    const char* kit;
    Drum drum;
    double rate;
    double minF1;
    double minVoicesWithin2Ms;
};

class RecordedDrumsAtHostRate : public ::testing::TestWithParam<HostRateCase> {};

TEST_P (RecordedDrumsAtHostRate, OnsetsLandOnTheDrumsOwnAttacks)
{
    const auto& c = GetParam();
    const auto kit = recordedkit::loadKit (recordedkit::installedKitsFolder().getChildFile (c.kit), c.rate);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    const auto track = closemic::buildTrack (kit, c.drum);
    ASSERT_EQ (track.sampleRate, c.rate);

    detectortest::Harness h (track.sampleRate);
    h.run (track.audio, 512);
    const auto score = onsetscore::scoreOnsets (h.acceptedOnsets(), track.attacks, track.sampleRate);
    std::printf ("[ score    ] %s at %.0f Hz: %s\n", c.kit, c.rate, score.describe().c_str());

    EXPECT_GE (score.f1, c.minF1);
    EXPECT_GE (score.voicesWithinTolerance, c.minVoicesWithin2Ms);
}

INSTANTIATE_TEST_SUITE_P (Rates, RecordedDrumsAtHostRate, ::testing::Values (
    HostRateCase { "ElectricEmpireKit", Drum::kick, 44100.0, 0.97, 0.97 },
    HostRateCase { "ElectricEmpireKit", Drum::snare, 44100.0, 0.98, 0.98 },
    HostRateCase { "ColomboAcousticDrumkit", Drum::kick, 44100.0, 0.955, 0.955 },
    HostRateCase { "ColomboAcousticDrumkit", Drum::snare, 44100.0, 0.965, 0.965 },
    HostRateCase { "ElectricEmpireKit", Drum::kick, 96000.0, 0.965, 0.97 },
    HostRateCase { "ElectricEmpireKit", Drum::snare, 96000.0, 0.98, 0.98 },
    HostRateCase { "ColomboAcousticDrumkit", Drum::kick, 96000.0, 0.965, 0.965 },
    HostRateCase { "ColomboAcousticDrumkit", Drum::snare, 96000.0, 0.99, 0.99 }),
    [] (const auto& testInfo) { return nameOf ({ testInfo.param.kit, testInfo.param.drum, 0.0, 0.0 })
                                       + "_" + std::to_string ((int) testInfo.param.rate); });

// The same real track gives the same onsets, levels and evidence whatever the block size; the
// second kit's soft kicks are the slow attacks the front tracker follows past its usual life,
// the third kit's soft kicks rise from bleed ahead of them to the threshold only at their body,
// and its snare's attacks jump out of noise the hits are accepted in.
TEST (RecordedDrumsBlockSize, SameOnsetsForBlocksOf64And512And4096)
{
    const std::pair<const char*, Drum> tracks[] = { { "The Black Pearl 1.0", Drum::kick }, { "BJA_Pacific", Drum::kick },
                                                    { "VariBreaks", Drum::kick }, { "VariBreaks", Drum::snare } };

    for (const auto& [kitName, drum] : tracks)
    {
        const auto& kit = kitNamed (kitName);
        ASSERT_TRUE (kit.isComplete()) << kitName;
        const auto track = closemic::buildTrack (kit, drum);

        std::vector<std::vector<AcceptedOnset>> results;

        for (const auto blockSize : { 64, 512, 4096 })
        {
            detectortest::Harness h (track.sampleRate);
            h.run (track.audio, blockSize);
            results.push_back (h.accepted);
        }

        ASSERT_GE (results[0].size(), 100u) << kitName;

        for (size_t run = 1; run < results.size(); ++run)
        {
            ASSERT_EQ (results[run].size(), results[0].size()) << kitName;

            for (size_t i = 0; i < results[0].size(); ++i)
            {
                EXPECT_EQ (results[run][i].onsetSample, results[0][i].onsetSample) << kitName << " " << i;
                EXPECT_EQ (results[run][i].level, results[0][i].level) << kitName << " " << i;
                EXPECT_EQ (results[run][i].evidence, results[0][i].evidence) << kitName << " " << i;
            }
        }
    }
}
} // namespace
