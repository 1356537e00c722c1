#include <gtest/gtest.h>
#include "detection/dating/HeldDownAttackDating.h"
#include <string>

// A soft hit whose body reopened the suppressor began at its own click some ms ahead of the body.
// The hit placed at that reopen moves to where the click began when the click's highs outshine the
// body's by half again; a click no brighter than the body (a hat or bleed ahead of the hit), a hit
// placed away from the reopen, or an attack beyond the earliest onset keeps the onset.
namespace bodyreopenattack
{
namespace
{
constexpr int window1Ms = 48;       // 48 kHz
constexpr int earliestBack = 1000;
constexpr int reopen = 200;         // where the body reopened the suppressor
constexpr int attackStart = 400;    // where the click began to rise, about 4 ms ahead of the body
constexpr int lastRise = 360;       // where it last rose
constexpr int clickEnd = 300;
constexpr float quiet = 0.01f;

struct BodyReopenCase
{
    const char* name;
    int onset;            // where the steps before put the hit
    float clickHigh;      // the click's high-passed level
    float bodyHigh;       // the body's
    int attackStart;
    bool movesToClick;
};

void PrintTo (const BodyReopenCase& c, std::ostream* os) { *os << c.name; }

// By back offset (larger offsets are older): the body's highs up to just past the reopen, the click
// from its start to a millisecond and a half before the body.
float highPeak (const BodyReopenCase& c, int back)
{
    return back <= reopen + window1Ms ? c.bodyHigh : back >= clickEnd && back <= c.attackStart ? c.clickHigh : quiet;
}

class BodyReopenAttack : public ::testing::TestWithParam<BodyReopenCase> {};

TEST_P (BodyReopenAttack, HitAtTheReopenMovesToItsBrighterClick)
{
    const auto& c = GetParam();
    const auto highPeakAt = [&c] (int back) { return highPeak (c, back); };
    const auto dated = onsetsearch::datedToBodyReopenAttack (c.onset, reopen, c.attackStart, lastRise, earliestBack, window1Ms, highPeakAt);

    EXPECT_EQ (dated, c.movesToClick ? c.attackStart : c.onset) << c.name;
}

INSTANTIATE_TEST_SUITE_P (ReopenDatedToClick, BodyReopenAttack, ::testing::Values (
    BodyReopenCase { "clickTwiceAsBrightAsTheBody", reopen, 1.0f, 0.5f, attackStart, true },
    BodyReopenCase { "clickAFifthBrighter", reopen, 0.6f, 0.5f, attackStart, false },
    BodyReopenCase { "placedTwoAndAHalfMsAfterTheReopen", reopen - 5 * window1Ms / 2, 1.0f, 0.5f, attackStart, true },
    BodyReopenCase { "placedThreeAndAHalfMsAfterTheReopen", reopen - 7 * window1Ms / 2, 1.0f, 0.5f, attackStart, false },
    BodyReopenCase { "attackBeyondTheEarliestOnset", reopen, 1.0f, 0.5f, earliestBack + 1, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace bodyreopenattack
