#include <gtest/gtest.h>
#include "TrackExcerpt.h"

// The detector's novelty follows how fast its envelopes change from one sample to the next. At
// 96 kHz each such change is half its size at 48 kHz, and soft kicks 8-10 dB under the loudest,
// found at 48 kHz, stayed under the front gates and the suppressor's reopen test and were missed.
// The same hits on the same recorded track at 96 kHz each get one voice at their attack.
TEST (SoftKickAtHighRate, SoftKicksAt96kHzAreFoundAtTheirAttack)
{
    constexpr double rate = 96000.0;
    const char* const kitName = "ForzeeStereo";
    const auto kit = recordedkit::loadKit (recordedkit::installedKitsFolder().getChildFile (kitName), rate);
    ASSERT_TRUE (kit.isComplete()) << recordedkit::missingKitMessage (kitName);

    closemic::TrackSettings settings;
    settings.seed = 1;
    const auto track = closemic::buildTrack (kit, closemic::Drum::kick, settings);
    ASSERT_EQ (track.sampleRate, rate);

    for (const size_t hit : { 9u, 12u, 15u, 22u })
    {
        ASSERT_LT (hit, track.attacks.size());
        const auto attack = track.attacks[hit];
        const auto voices = closemic::voicesNear (closemic::onsetsAroundAttack (track, attack, 600.0f, 100.0f), attack,
                                                  attack - closemic::samplesOfMs (20.0f, rate), attack + closemic::samplesOfMs (60.0f, rate));

        EXPECT_EQ (voices.count, 1u) << "hit " << hit;
        EXPECT_LE (voices.nearestDistance, closemic::samplesOfMs (2.0f, rate))
            << "hit " << hit << ": the voice starts " << closemic::msOff (voices.nearestDistance, track) << " ms off the attack";
    }
}
