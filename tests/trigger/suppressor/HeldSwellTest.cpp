#include <gtest/gtest.h>
#include "detection/suppressor/SustainReopenRules.h"
#include <string>
#include <vector>

// A swell held down inside the swell zone stays held while it stands over the tail, also once the
// zone has run out under it; once it has fallen back into the tail, a new rise is judged afresh.
namespace heldswell
{
namespace
{
struct Step
{
    bool risesOverTail;
    bool standsOverTail;
    bool cannotReopen;   // the swell rules' verdict on a rise now
    bool held;
};

struct HeldCase
{
    const char* name;
    std::vector<Step> steps;
};

void PrintTo (const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldSwellSteps : public ::testing::TestWithParam<HeldCase> {};

TEST_P (HeldSwellSteps, SwellStaysHeldWhileItStandsOverTheTail)
{
    const auto& c = GetParam();
    sustainreopen::HeldSwell heldSwell;

    for (size_t i = 0; i < c.steps.size(); ++i)
    {
        const auto& s = c.steps[i];
        EXPECT_EQ (heldSwell.holds (s.risesOverTail, s.standsOverTail, [&s] { return s.cannotReopen; }), s.held)
            << c.name << ", sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (SwellZone, HeldSwellSteps, ::testing::Values (
    HeldCase { "swellOutlastsTheZone", { { true, true, true, true }, { true, true, false, true },
                                         { false, true, false, true }, { true, true, false, true } } },
    HeldCase { "newHitAfterSwellFellBack", { { true, true, true, true }, { false, false, false, false },
                                             { true, true, false, false } } },
    HeldCase { "riseTheRulesLetThrough", { { true, true, false, false }, { true, true, false, false } } },
    HeldCase { "standingWithoutHeldSwell", { { false, true, true, false }, { true, true, false, false } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (HeldSwellReset, ResetReleasesTheSwell)
{
    sustainreopen::HeldSwell heldSwell;
    EXPECT_TRUE (heldSwell.holds (true, true, [] { return true; }));
    heldSwell.reset();
    EXPECT_FALSE (heldSwell.holds (true, true, [] { return false; }));
}
} // namespace
} // namespace heldswell
