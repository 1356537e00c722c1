#include "KickAfterKick.h"

// A kick 90-150 ms after a louder one, still in its tail, the snare bleeding in 20 dB down between
// them. Its first lobe is a dark plateau of some 4 ms that runs up to the beater's click, a short
// bright notch in the input just ahead of the body; the search's strongest novelty lies on the
// body. The voice starts at the lobe.

class LobeAheadOfBeaterKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (LobeAheadOfBeaterKick, KickIsDatedToItsLobeNotItsClick)
{
    kickafterkick::expectOneVoiceAtTheAttack ("ForzeeStereo", GetParam());
}

// These went out 3.5-5 ms late, at the beater's click.
INSTANTIATE_TEST_SUITE_P (KickInTailOfKick, LobeAheadOfBeaterKick, ::testing::Values (
    kickafterkick::Case { "minus9p1dB90msAfterMinus4p4dB", 0.60f, 0.35f, 90.0f },
    kickafterkick::Case { "minus6dB90msAfterMinus4p4dB", 0.60f, 0.50f, 90.0f },
    kickafterkick::Case { "minus3p7dB90msAfterMinus0p9dB", 0.90f, 0.65f, 90.0f },
    kickafterkick::Case { "minus9p1dB150msAfterMinus4p4dB", 0.60f, 0.35f, 150.0f },
    kickafterkick::Case { "minus10p5dB150msAfterMinus0p9dB", 0.90f, 0.30f, 150.0f }),
    kickafterkick::caseName);
