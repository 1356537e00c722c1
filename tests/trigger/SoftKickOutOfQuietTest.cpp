#include <gtest/gtest.h>
#include "NamedHit.h"
#include "TrackExcerpt.h"
#include <string>

// Soft kicks (-6 to -10 dB) some hundred milliseconds after a louder one, on the close-mic tracks the
// recorded kits build (the snare and the hats bleeding in 20 dB down), cut to the second ahead of
// the soft kick. The tracker starts a few milliseconds into such a kick's attack, where the input
// already rises; the kick's body still comes out of quiet a little further back. Each soft kick
// fires one voice at its own attack, and no voice lands off a kick's attack (on the bleed or a hat).
namespace
{
struct SoftKickOutOfQuietCase
{
    const char* name;
    const char* kit;
    uint32_t seed;   // of the track
    size_t hit;      // which of its kicks
};

constexpr float quietKickContextMs = 700.0f;
constexpr float quietKickTailMs = 150.0f;
constexpr float quietKickSettleMs = 100.0f;   // the detector's start on the cut, not judged
} // namespace

class SoftKickOutOfQuiet : public ::testing::TestWithParam<SoftKickOutOfQuietCase> {};

TEST_P (SoftKickOutOfQuiet, FiresAtItsOwnAttackAndNotOnTheBleed)
{
    const auto& c = GetParam();
    const auto& kit = recordedkit::installedKit (c.kit);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (c.kit);

    closemic::TrackSettings settings;
    settings.seed = c.seed;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    ASSERT_LT (c.hit, track.attacks.size());
    namedhit::expectHitAsNamed (track, c.hit, c.name);

    const auto attack = track.attacks[c.hit];
    ASSERT_GE (attack, closemic::samplesOfMs (quietKickContextMs));
    const auto onsets = closemic::onsetsAroundAttack (track, attack, quietKickContextMs, quietKickTailMs);
    const auto settled = attack - closemic::samplesOfMs (quietKickContextMs - quietKickSettleMs);

    const auto tolerance = closemic::samplesOfMs (2.0f);
    const auto near = closemic::voicesNear (onsets, attack, attack - closemic::samplesOfMs (20.0f), attack + closemic::samplesOfMs (20.0f));
    ASSERT_EQ (near.count, 1u) << c.name << ": one voice for the soft kick";
    EXPECT_LE (near.nearestDistance, tolerance) << c.name << ": voice "
                                                << closemic::msOff (near.nearestDistance, track) << " ms off the soft kick's attack";

    for (const auto onset : onsets)
    {
        if (onset < settled)
            continue;

        const auto onKick = std::any_of (track.attacks.begin(), track.attacks.end(),
                                         [&] (auto a) { return std::abs (onset - a) <= tolerance; });
        EXPECT_TRUE (onKick) << c.name << ": voice " << closemic::msOff (onset - attack, track)
                             << " ms from the soft kick lies on no kick's attack";
    }
}

// Each soft kick went unheard: its trigger signal stayed under the threshold, and the millisecond
// just ahead of its tracker's front already held its own rise.
INSTANTIATE_TEST_SUITE_P (Recordings, SoftKickOutOfQuiet, ::testing::Values (
    SoftKickOutOfQuietCase { "firstKitMinus9p5dB314msAfter", "The Black Pearl 1.0", 2812u, 22 },
    SoftKickOutOfQuietCase { "firstKitMinus8p2dB506msAfter", "The Black Pearl 1.0", 1u, 26 },
    SoftKickOutOfQuietCase { "firstKitMinus6p9dB339msAfter", "The Black Pearl 1.0", 77u, 59 },
    SoftKickOutOfQuietCase { "firstKitMinus7p5dB189msAfter", "The Black Pearl 1.0", 4242u, 11 },
    SoftKickOutOfQuietCase { "secondKitMinus5p6dB117msAfter", "VariBreaks", 2812u, 101 },
    SoftKickOutOfQuietCase { "secondKitMinus7p4dB175msAfter", "VariBreaks", 9001u, 5 },
    SoftKickOutOfQuietCase { "secondKitMinus8dB172msAfter", "VariBreaks", 9001u, 40 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
