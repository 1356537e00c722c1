#include <gtest/gtest.h>
#include "detection/dating/ElectronicClickDating.h"
#include <string>

// In a distorted tail an electronic kick's one-sample click drowns in the broadband level and shows
// only in the highs. An onset on the kick's bright step moves to such a spike ahead of it: a lone
// sample of highs, well below the step's, out of a dark tail. No spike, one as bright as the step,
// one in a hat's ringing, one too far ahead, or a step without highs keep the onset.
namespace clickspike
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int stepBack = 100;       // the onset, on the step's edge
constexpr int earliestBack = 2000;

struct SpikeCase
{
    const char* name;
    int spikeBack;
    float spikeHigh;     // of the broadband peak
    float stepHigh;
    float tailHigh;      // the tail's highs around the spike
    int expected;
};

void PrintTo (const SpikeCase& c, std::ostream* os) { *os << c.name; }

// The step (level 1) over the millisecond up to the onset, the distorted tail at half its level ahead.
float inputPeak (int back) { return back <= stepBack && back > stepBack - window1Ms ? 1.0f : 0.5f; }

float highPeak (const SpikeCase& c, int back)
{
    if (back <= stepBack && back > stepBack - window1Ms)
        return c.stepHigh;

    return back == c.spikeBack ? c.spikeHigh : c.tailHigh;
}

class ClickSpike : public ::testing::TestWithParam<SpikeCase> {};

TEST_P (ClickSpike, OnsetMovesToALoneSpikeOfHighsAhead)
{
    const auto& c = GetParam();
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };

    EXPECT_EQ (onsetsearch::datedToClickSpike (stepBack, earliestBack, window1Ms, inputPeak, highPeakAt), c.expected) << c.name;
}

constexpr int fourMsAhead = stepBack + 4 * window1Ms;

INSTANTIATE_TEST_SUITE_P (DistortedTail, ClickSpike, ::testing::Values (
    SpikeCase { "spikeInADarkTail", fourMsAhead, 0.25f, 0.8f, 0.05f, fourMsAhead },
    SpikeCase { "noSpike", fourMsAhead, 0.05f, 0.8f, 0.05f, stepBack },
    SpikeCase { "spikeAsBrightAsTheStep", fourMsAhead, 0.5f, 0.8f, 0.05f, stepBack },
    SpikeCase { "spikeInAHatsRinging", fourMsAhead, 0.25f, 0.8f, 0.1f, stepBack },
    SpikeCase { "spikeTooFarAhead", stepBack + 7 * window1Ms, 0.25f, 0.8f, 0.05f, stepBack },
    SpikeCase { "stepWithoutHighs", fourMsAhead, 0.1f, 0.3f, 0.02f, stepBack }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace clickspike
