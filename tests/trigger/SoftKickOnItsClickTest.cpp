#include "KickAfterKick.h"

// A soft dark kick long after the one before it: its click brings the trigger signal up to the
// threshold while the low band, where this kick's body lives, still stands seven times over its
// slow envelope. Lowered there, as a band that has long filled its envelope is, the hit stays a
// hair under the threshold and is lost.
class SoftKickOnItsClick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (SoftKickOnItsClick, IsFoundAtItsAttack)
{
    kickafterkick::expectOneVoiceAtTheAttack ("The Black Pearl 1.0", GetParam());
}

// These were lost: the trigger signal peaked 1-5 % under the threshold.
INSTANTIATE_TEST_SUITE_P (KickAfterKick, SoftKickOnItsClick, ::testing::Values (
    kickafterkick::Case { "minus8dB300msAfterMinus4dB", 0.63f, 0.40f, 300.0f },
    kickafterkick::Case { "minus7p5dB400msAfterFull", 1.0f, 0.42f, 400.0f },
    kickafterkick::Case { "minus7p5dB400msAfterMinus2dB", 0.79f, 0.42f, 400.0f },
    kickafterkick::Case { "minus7p5dB400msAfterMinus4dB", 0.63f, 0.42f, 400.0f }),
    kickafterkick::caseName);
