#include "KickAfterKick.h"

// A loud kick 100-200 ms after another, in its tail, the snare bleeding in 20 dB down between them.
// Its attack is a dark front at a good share of the first lobe, held for some 2 ms, that rises
// without a dip into the lobe; the hit is accepted on that rise, where the search's onset lies.
// The voice starts on the front.

class FrontAheadOfLobeKick : public ::testing::TestWithParam<kickafterkick::Case> {};

TEST_P (FrontAheadOfLobeKick, KickIsDatedToItsFrontNotItsLobe)
{
    kickafterkick::expectOneVoiceAtTheAttack ("BJA_Pacific", GetParam());
}

// These went out 2.0-2.2 ms late, on the lobe's rise.
INSTANTIATE_TEST_SUITE_P (KickInTailOfKick, FrontAheadOfLobeKick, ::testing::Values (
    kickafterkick::Case { "minus0p9dB100msAfterMinus6dB", 0.50f, 0.90f, 100.0f },
    kickafterkick::Case { "minus2p5dB120msAfterMinus3p1dB", 0.70f, 0.75f, 120.0f },
    kickafterkick::Case { "minus0p9dB120msAfterMinus3p1dB", 0.70f, 0.90f, 120.0f },
    kickafterkick::Case { "minus0p9dB200msAfter0dB", 1.00f, 0.90f, 200.0f }),
    kickafterkick::caseName);
