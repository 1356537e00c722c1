#include <gtest/gtest.h>
#include "detection/dating/HeldDownAttackDating.h"
#include <string>

// A snare's stick can strike a first stroke ahead of the body, a millisecond or less before it,
// that stays under the held-down walk's level. The region start moves on to that stroke when it
// lies beyond a dip of half a millisecond or more, reaches half the hit's peak, carries half the
// body's highs and rises out of quieter sound. A body dark for a snare rings up out of a softer,
// darker stroke, which may rise out of a louder tail; a kick's body does not.
namespace firststroke
{
namespace
{
constexpr int window1Ms = 48;          // 48 kHz
constexpr int regionStart = 200;       // where the walk put the hit: the body from here to now
constexpr int reach = regionStart + 432;
constexpr int strokeLength = 40;
constexpr int gapAheadOfStroke = 15;   // quiet between the stroke and the sound ahead of it
constexpr float quiet = 0.01f;
constexpr float snareBody = 0.7f, darkSnareBody = 0.4f, kickBody = 0.2f;   // the body's high share

struct FirstStrokeCase
{
    const char* name;
    float bodyHighShare;
    int dipLength;
    float strokeLevel;         // of the body's peak, 1
    float strokeHighLevel;     // its high-passed level, of the body's peak
    float aheadLevel;          // the sound the stroke rises out of (a tail, or quiet)
    bool movesToStroke;
};

void PrintTo (const FirstStrokeCase& c, std::ostream* os) { *os << c.name; }

// By back offset (larger offsets are older): the body, the dip, the stroke, a short gap, the sound ahead.
struct Layout
{
    int dipEnd, strokeEnd, aheadStart;

    explicit Layout (const FirstStrokeCase& c)
        : dipEnd (regionStart + c.dipLength), strokeEnd (dipEnd + strokeLength), aheadStart (strokeEnd + gapAheadOfStroke + 1)
    {
    }
};

float inputPeak (const FirstStrokeCase& c, int back)
{
    const Layout layout (c);
    return back <= regionStart ? 1.0f : back <= layout.dipEnd ? 0.1f : back <= layout.strokeEnd ? c.strokeLevel
                                                                  : back < layout.aheadStart ? quiet : c.aheadLevel;
}

float highPeak (const FirstStrokeCase& c, int back)
{
    const Layout layout (c);
    return back <= regionStart ? c.bodyHighShare : back <= layout.dipEnd ? 0.02f : back <= layout.strokeEnd ? c.strokeHighLevel
                                                                             : 0.1f * inputPeak (c, back);
}

class FirstStroke : public ::testing::TestWithParam<FirstStrokeCase> {};

TEST_P (FirstStroke, RegionStartMovesToAStrokeAheadOfADip)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto expected = c.movesToStroke ? Layout (c).strokeEnd : regionStart;

    EXPECT_EQ (onsetsearch::datedToFirstStroke (regionStart, reach, window1Ms, highPeakAt, inputPeakAt), expected) << c.name;
}

// A snare's bright body (snareFirstStroke).
INSTANTIATE_TEST_SUITE_P (SnareFirstStroke, FirstStroke, ::testing::Values (
    FirstStrokeCase { "strokeAheadOfADip", snareBody, 30, 0.6f, 0.5f, quiet, true },
    FirstStrokeCase { "strokeOutOfAQuieterTail", snareBody, 30, 0.6f, 0.5f, 0.3f, true },
    FirstStrokeCase { "strokeUnderHalfThePeak", snareBody, 30, 0.4f, 0.5f, quiet, false },
    FirstStrokeCase { "dipUnderHalfAMillisecond", snareBody, 16, 0.6f, 0.5f, quiet, false },
    FirstStrokeCase { "darkStroke", snareBody, 30, 0.6f, 0.2f, quiet, false },
    FirstStrokeCase { "bumpInALoudTail", snareBody, 30, 0.6f, 0.5f, 0.4f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A body dark for a snare (darkBodiedSnareStroke), against a snare's and a kick's bodies.
INSTANTIATE_TEST_SUITE_P (DarkBodiedSnareStroke, FirstStroke, ::testing::Values (
    FirstStrokeCase { "softStrokeOfADarkBody", darkSnareBody, 30, 0.47f, 0.4f, quiet, true },
    FirstStrokeCase { "softStrokeOfABrightBody", snareBody, 30, 0.47f, 0.4f, quiet, false },
    FirstStrokeCase { "softStrokeOfAKicksBody", kickBody, 30, 0.47f, 0.4f, quiet, false },
    FirstStrokeCase { "strokeTooSoftForADarkBody", darkSnareBody, 30, 0.4f, 0.4f, quiet, false },
    FirstStrokeCase { "darkBodysStrokeOutOfItsTail", darkSnareBody, 30, 0.6f, 0.4f, 0.42f, true },
    FirstStrokeCase { "darkBodysStrokeInALouderTail", darkSnareBody, 30, 0.6f, 0.4f, 0.5f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace firststroke
