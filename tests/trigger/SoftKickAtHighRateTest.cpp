#include <gtest/gtest.h>
#include "KickOnTrack.h"
#include <string>

// The detector's novelty follows how fast its envelopes change from one sample to the next. At
// 96 kHz each such change is half its size at 48 kHz, and soft kicks 8-10 dB under the loudest,
// found at 48 kHz, stayed under the front gates and the suppressor's reopen test and were missed.
// The same hits on the same recorded track at 96 kHz each get one voice at their attack.
TEST (SoftKickAtHighRate, SoftKicksAt96kHzAreFoundAtTheirAttack)
{
    const char* const kitName = "ForzeeStereo";
    const auto kit = kickontrack::kitAtRate (kitName, 96000.0);

    for (const size_t hit : { 9u, 12u, 15u, 22u })
        kickontrack::expectVoiceAtTheAttack (kit, kitName, 1, hit, ("hit " + std::to_string (hit)).c_str(), true);
}
