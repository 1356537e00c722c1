#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <string>

// A pitched kick can open with a short weak half-cycle, then swing low for more than a
// millisecond before the half-cycle that passes for its first lobe. The lobe's start moves on to
// that first half-cycle when it is the same hit's: weaker than the lobe, struck out of quiet,
// with the beater's highs, and behind a low swing that a tail's faster cycles do not keep up.
namespace weakfirstlobe
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 2000;
constexpr int lobeStart = 100;      // the first lobe's oldest sample, at 1.0
constexpr int firstLength = 40;

struct WeakFirstCase
{
    const char* name;
    int swingLength;        // the low swing between the first half-cycle and the lobe
    float firstLevel;       // of the lobe
    float aheadLevel;       // what the first half-cycle rises out of
    float firstHighShare;
    bool movesToFirst;
};

void PrintTo (const WeakFirstCase& c, std::ostream* os) { *os << c.name; }

int firstStartOf (const WeakFirstCase& c) { return lobeStart + c.swingLength + firstLength; }

// Read by back offset (larger offsets are older): sound ahead, first half-cycle, swing, lobe.
float inputPeak (const WeakFirstCase& c, int back)
{
    if (back <= lobeStart)
        return 1.0f;

    if (back <= lobeStart + c.swingLength)
        return 0.02f;

    return back <= firstStartOf (c) ? c.firstLevel : c.aheadLevel;
}

float highPeak (const WeakFirstCase& c, int back)
{
    const auto inFirst = back > lobeStart + c.swingLength && back <= firstStartOf (c);
    return (inFirst ? c.firstHighShare : 0.3f) * inputPeak (c, back);
}

class WeakFirstLobe : public ::testing::TestWithParam<WeakFirstCase> {};

TEST_P (WeakFirstLobe, LobeStartMovesToAWeakFirstHalfCycleBeyondALowSwing)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto dated = onsetsearch::pastWeakFirstLobe (lobeStart, 1.0f, earliestBack, window1Ms, inputPeakAt, highPeakAt);

    EXPECT_EQ (dated, c.movesToFirst ? firstStartOf (c) : lobeStart) << c.name;
}

INSTANTIATE_TEST_SUITE_P (PitchedKick, WeakFirstLobe, ::testing::Values (
    WeakFirstCase { "weakFirstBeyondALongSwing", 60, 0.4f, 0.02f, 0.3f, true },
    WeakFirstCase { "swingUnderThreeQuartersOfAMs", 40, 0.4f, 0.02f, 0.3f, false },
    WeakFirstCase { "firstAlmostAsLoudAsTheLobe", 60, 0.8f, 0.02f, 0.3f, false },
    WeakFirstCase { "firstOutOfSound", 60, 0.4f, 0.3f, 0.3f, false },
    WeakFirstCase { "darkFirst", 60, 0.4f, 0.02f, 0.1f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace weakfirstlobe
