#pragma once
#include "KickAfterKick.h"
#include "NamedHit.h"
#include "TrackExcerpt.h"
#include <ostream>

// One kick of a whole close-mic track built from a kit's n-th kick (the seeded arrangement, the
// snare and the hats bleeding in), played with the stretch ahead of it. Shared by the tests of the
// dating rules that need a kick's real surroundings on the track.
namespace kickontrack
{
struct Case
{
    const char* name;
    uint32_t seed;
    size_t hit;   // index of the kick among the track's attacks
};

inline void PrintTo (const Case& c, std::ostream* os) { *os << c.name; }

/** On the kick track (or the given drum's) built from the kit, at the rate the kit was read at, the
    hit that is the track's hit-th attack (as loud and as long after the hit before as the name says)
    gets a voice within 2 ms of it, and no other near it when onlyOne is set. */
inline void expectVoiceAtTheAttack (const recordedkit::Kit& kit, const char* kitName, uint32_t seed, size_t hit,
                                    const char* name, bool onlyOne, closemic::Drum drum = closemic::Drum::kick)
{
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (kitName);

    closemic::TrackSettings settings;
    settings.seed = seed;
    const auto track = closemic::buildTrack (kit, drum, settings);
    ASSERT_LT (hit, track.attacks.size());
    namedhit::expectHitAsNamed (track, hit, name);

    const auto attack = track.attacks[hit];
    const auto voices = closemic::voicesAroundAttack (track, attack);

    if (onlyOne)
        EXPECT_EQ (voices.count, 1u) << name;
    else
        ASSERT_GE (voices.count, 1u) << name;

    EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f, track.sampleRate))
        << name << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
}

/** The installed kit read at a host's rate: at 44.1 kHz most recordings sample for sample, at other
    rates resampled. */
inline recordedkit::Kit kitAtRate (const char* kitName, double rate)
{
    return recordedkit::loadKit (recordedkit::installedKitsFolder().getChildFile (kitName), rate);
}

/** The same on the track of the kit's n-th kick (0 = the first). */
inline void expectVoiceAtTheAttack (const char* kitName, int n, const Case& c, bool onlyOne)
{
    expectVoiceAtTheAttack (kickafterkick::withKick (kitName, n), kitName, c.seed, c.hit, c.name, onlyOne);
}
} // namespace kickontrack
