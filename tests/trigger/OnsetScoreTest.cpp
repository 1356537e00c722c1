#include <gtest/gtest.h>
#include "OnsetScore.h"
#include <string>

// The scorer every detection figure rests on: an attack and a voice match when they lie within 2 ms
// (whole samples at the track's rate), each attack and each voice is used at most once, the closest
// pairs are taken first, and a voice off its attack counts both as a miss and as a false voice.
namespace onsetscoretest
{
struct MatchCase
{
    const char* name;
    std::vector<int64_t> voices, truths;
    double rate;
    int matched;
    double f1;
    double voicesWithinTolerance;
};

class OnsetScoreMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P (OnsetScoreMatching, PairsVoicesWithAttacksWithinTwoMilliseconds)
{
    const auto& c = GetParam();
    const auto score = onsetscore::scoreOnsets (c.voices, c.truths, c.rate);

    EXPECT_EQ (score.truths, (int) c.truths.size());
    EXPECT_EQ (score.voices, (int) c.voices.size());
    EXPECT_EQ (score.matched, c.matched);
    EXPECT_DOUBLE_EQ (score.f1, c.f1);
    EXPECT_DOUBLE_EQ (score.voicesWithinTolerance, c.voicesWithinTolerance);
}

// At 48 kHz 2 ms are 96 samples; at 44.1 kHz 88.2, of which the matcher takes 88.
INSTANTIATE_TEST_SUITE_P (Cases, OnsetScoreMatching, ::testing::Values (
    MatchCase { "exactVoices", { 1000, 5000, 9000 }, { 1000, 5000, 9000 }, 48000.0, 3, 1.0, 1.0 },
    MatchCase { "twoMsEarlyAndLateStillMatch", { 1096, 4904 }, { 1000, 5000 }, 48000.0, 2, 1.0, 1.0 },
    MatchCase { "oneSamplePastTwoMsIsAMissAndAFalseVoice", { 1097, 4903 }, { 1000, 5000 }, 48000.0, 0, 0.0, 0.0 },
    MatchCase { "toleranceAt44100IsWholeSamples", { 1088, 5089 }, { 1000, 5000 }, 44100.0, 1, 0.5, 0.5 },
    MatchCase { "secondVoiceOnOneAttackIsFalse", { 1000, 1050 }, { 1000 }, 48000.0, 1, 2.0 / 3.0, 0.5 },
    MatchCase { "oneVoiceBetweenTwoAttacksMatchesOne", { 1050 }, { 1000, 1100 }, 48000.0, 1, 2.0 / 3.0, 1.0 },
    // Taking the attacks in order, the first would take the voice 40 samples away and leave the
    // second none; the closest pair (20 samples) goes first and both match.
    MatchCase { "closestPairsFirst", { 1040, 950 }, { 1000, 1060 }, 48000.0, 2, 1.0, 1.0 },
    MatchCase { "unsortedInput", { 9000, 1000, 5000 }, { 5000, 9000, 1000 }, 48000.0, 3, 1.0, 1.0 },
    MatchCase { "noAttacksAndNoVoices", {}, {}, 48000.0, 0, 1.0, 1.0 },
    MatchCase { "noVoices", {}, { 1000 }, 48000.0, 0, 0.0, 1.0 },
    MatchCase { "onlyFalseVoices", { 1000 }, {}, 48000.0, 0, 0.0, 0.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Timing errors are taken over the attacks with a voice within 10 ms, each against its nearest
// voice: signed median, mean and 95th percentile of the absolute errors.
TEST (OnsetScoreTiming, ErrorsOfTheNearestVoiceWithinTenMilliseconds)
{
    // +1 ms, -10 samples, +10 ms exactly (480 samples, still counted), 481 samples (not counted).
    const auto score = onsetscore::scoreOnsets ({ 1048, 1990, 3480, 4481 }, { 1000, 2000, 3000, 4000 }, 48000.0);

    EXPECT_EQ (score.matched, 2);
    EXPECT_DOUBLE_EQ (score.f1, 0.5);
    EXPECT_EQ (score.truthsNearAVoice, 3);
    EXPECT_NEAR (score.medianErrorMs, 1.0, 1.0e-12);
    EXPECT_NEAR (score.meanAbsErrorMs, (1.0 + 10.0 / 48.0 + 10.0) / 3.0, 1.0e-12);
    EXPECT_NEAR (score.p95AbsErrorMs, 10.0, 1.0e-12);
}
} // namespace onsetscoretest
