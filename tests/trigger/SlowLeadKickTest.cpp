#include "KickOnTrack.h"

// A kick whose beater first pushes the head in one slow lobe, some 7 ms long and under 10 % of the
// peak, before its body rings with no click at all; the body builds up until its largest swing some
// 45 ms in. On a close-mic track its front tracker starts on the push, 4-6 ms ahead of the attack and
// under the threshold, and the trigger signal reaches the threshold only on the body's third
// half-cycle, about 12 ms in. The tracker's life must run from where the input reached the threshold,
// or the hit is heard only on its main swing, some 30 ms late. Each case plays the 600 ms of the
// track up to 100 ms past the kick.
class SlowLeadKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (SlowLeadKickOnTrack, KickIsAcceptedWithinReachOfItsAttack)
{
    kickontrack::expectVoiceAtTheAttack ("rumpf_kit_z01_h2", 1, GetParam(), true);
}

// Loud hits after a long gap; these used to get their nearest voice 27-31 ms after the attack.
INSTANTIATE_TEST_SUITE_P (PushAheadOfTheBody, SlowLeadKickOnTrack, ::testing::Values (
    kickontrack::Case { "minus0p5dB493msAfterKickSeed1", 1u, 41 },
    kickontrack::Case { "minus0p5dB407msAfterKickSeed77", 77u, 47 },
    kickontrack::Case { "minus1p4dB520msAfterKickSeed4242", 4242u, 42 },
    kickontrack::Case { "minus0p9dB435msAfterKickSeed4242", 4242u, 84 },
    kickontrack::Case { "minus0p1dB433msAfterKickSeed9001", 9001u, 114 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Soft hits of another dark kick whose tracker starts some milliseconds before its input reaches the
// threshold and used to expire before its trigger signal got there: these used to get no
// voice from 20 ms before the attack to 60 ms after it.
class SlowLeadSoftKickOnTrack : public ::testing::TestWithParam<kickontrack::Case> {};

TEST_P (SlowLeadSoftKickOnTrack, KickIsAcceptedWithinReachOfItsAttack)
{
    kickontrack::expectVoiceAtTheAttack ("BJA_Pacific", 0, GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P (SoftHits, SlowLeadSoftKickOnTrack, ::testing::Values (
    kickontrack::Case { "519msAfterKickSeed1", 1u, 12 },
    kickontrack::Case { "461msAfterKickSeed4242", 4242u, 63 },
    kickontrack::Case { "381msAfterKickSeed9001", 9001u, 44 },
    kickontrack::Case { "360msAfterKickSeed9001", 9001u, 110 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
