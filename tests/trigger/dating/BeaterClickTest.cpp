#include <gtest/gtest.h>
#include "detection/dating/KickAttackDating.h"
#include <string>

// A soft kick begins with its beater click, a few ms ahead of its body and below the share point's
// level. A front on such a click keeps its start as the hit's attack; a click too far ahead, too
// weak, hat-bright, or ahead of a body without highs or of a snare-bright body (unless the front
// itself is dark) does not.
namespace beaterclick
{
namespace
{
constexpr int window1Ms = 48;    // 48 kHz
constexpr int ownAttack = 100;   // the share point, on the body

struct ClickCase
{
    const char* name;
    int clickBack;         // where the front (the click) begins
    float clickLevel;      // of the body's peak
    float clickHighShare;  // high-passed over broadband, on the click
    float bodyHighShare;   // the same on the body
    bool beginsWithClick;
};

void PrintTo (const ClickCase& c, std::ostream* os) { *os << c.name; }

// A millisecond of click, a quiet dip, then the body at level 1 from the share point to now.
float inputPeak (const ClickCase& c, int back)
{
    if (back <= ownAttack)
        return 1.0f;

    return back <= c.clickBack && back > c.clickBack - window1Ms ? c.clickLevel : 0.01f;
}

float highPeak (const ClickCase& c, int back)
{
    return inputPeak (c, back) * (back <= ownAttack ? c.bodyHighShare : c.clickHighShare);
}

class BeaterClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P (BeaterClick, FrontOnAKicksClickIsItsAttack)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };

    EXPECT_EQ (onsetsearch::beginsWithBeaterClick (c.clickBack, ownAttack, window1Ms, inputPeakAt, highPeakAt), c.beginsWithClick)
        << c.name;
}

constexpr int fourMsAhead = ownAttack + 4 * window1Ms;

INSTANTIATE_TEST_SUITE_P (SoftKick, BeaterClick, ::testing::Values (
    ClickCase { "clickAtAFifth", fourMsAhead, 0.2f, 0.35f, 0.2f, true },
    ClickCase { "darkFrontAheadOfABrightBody", fourMsAhead, 0.35f, 0.25f, 0.5f, true },
    ClickCase { "clickTooFarAhead", ownAttack + 7 * window1Ms, 0.2f, 0.35f, 0.2f, false },
    ClickCase { "clickTooClose", ownAttack + 2 * window1Ms, 0.2f, 0.35f, 0.2f, false },
    ClickCase { "weakClick", fourMsAhead, 0.08f, 0.35f, 0.2f, false },
    ClickCase { "hatBrightClick", fourMsAhead, 0.2f, 0.6f, 0.2f, false },
    ClickCase { "bodyWithoutHighs", fourMsAhead, 0.2f, 0.35f, 0.03f, false },
    ClickCase { "brightClickAheadOfABrightBody", fourMsAhead, 0.35f, 0.35f, 0.5f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace beaterclick
