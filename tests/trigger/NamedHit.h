#pragma once
#include <gtest/gtest.h>
#include "CloseMicTrack.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <string>

// The regression cases that pick one hit of a seeded close-mic track say in their names how loud it
// is and how long after the hit before it comes ("minus4p4dB411msAfterKick": -4.4 dB, 411 ms). A
// change of the track builder would move every case onto some other hit and leave it passing on
// material nobody looked at; checking the named level and gap on the hit a case picks catches that.
// The level is the hit's loudest sample over its first 30 ms (as the evaluation prints it), or for
// a kick whose peak comes later, how hard it was played (its placed strength).
namespace namedhit
{
struct Description
{
    std::optional<double> levelDb;   // to a tenth of a dB
    std::optional<double> gapMs;     // from the attack before, to the millisecond
};

/** The level ("minus4p4dB", "Plus0p2dB", "minus10dB") and gap ("411msAfter", "After417ms") a
    case's name gives; either may be missing. */
inline Description describedBy (const std::string& name)
{
    Description description;
    std::smatch match;

    if (std::regex_search (name, match, std::regex ("([Mm]inus|[Pp]lus)([0-9]+)(p([0-9]))?dB")))
    {
        const auto magnitude = std::stod (match[2].str()) + (match[4].matched ? std::stod (match[4].str()) / 10.0 : 0.0);
        description.levelDb = (match[1].str()[0] == 'm' || match[1].str()[0] == 'M') ? -magnitude : magnitude;
    }

    if (std::regex_search (name, match, std::regex ("([0-9]+)msAfter|After([0-9]+)ms")))
        description.gapMs = std::stod (match[1].matched ? match[1].str() : match[2].str());

    return description;
}

/** The names round the measured level to a tenth of a dB, cut the placed strength to one and round
    the gap to a millisecond. */
constexpr double levelToleranceDb = 0.05 + 1.0e-3;
constexpr double strengthToleranceDb = 0.1;
constexpr double gapToleranceMs = 0.5 + 1.0e-3;

/** The hit-th hit of the track has the level and gap its case's name gives. */
inline void expectHitAsNamed (const closemic::Track& track, size_t hit, const std::string& name,
                              float fullPeak = closemic::TrackSettings{}.fullPeak)
{
    ASSERT_LT (hit, track.attacks.size()) << name;
    const auto named = describedBy (name);

    if (named.levelDb)
    {
        const auto level = closemic::levelDbAt (track, hit, fullPeak);
        const auto strengthDb = hit < track.placements.size() ? 20.0 * std::log10 (track.placements[hit].strength) : 1000.0;
        EXPECT_TRUE (std::abs (level - *named.levelDb) <= levelToleranceDb || std::abs (strengthDb - *named.levelDb) < strengthToleranceDb)
            << name << ": hit " << hit << " of the track is " << level << " dB loud over its first 30 ms, played at " << strengthDb
            << " dB, not " << *named.levelDb << " dB as the name says";
    }

    if (named.gapMs)
    {
        EXPECT_NEAR (closemic::gapMsBefore (track, hit), *named.gapMs, gapToleranceMs)
            << name << ": hit " << hit << " of the track does not come as long after the hit before as the name says";
    }
}

/** The same for the hit whose attack is at the given sample. */
inline void expectAttackAsNamed (const closemic::Track& track, int64_t attack, const std::string& name,
                                 float fullPeak = closemic::TrackSettings{}.fullPeak)
{
    const auto found = std::find (track.attacks.begin(), track.attacks.end(), attack);
    ASSERT_NE (found, track.attacks.end()) << name << ": the track has no hit there";
    expectHitAsNamed (track, (size_t) (found - track.attacks.begin()), name, fullPeak);
}
} // namespace namedhit
