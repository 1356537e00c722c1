#include <gtest/gtest.h>
#include "view/FadeStep.h"

// The tick's fades: a step of the remaining gap, and a landing on the target once a step
// would no longer show, so that a fade ends and the last repaint shows its end.

using kestorpad::stepFade;

TEST (FadeStep, MovesByTheRateOfTheGapAndLandsOnTheTargetOnceAStepWouldNotShow)
{
    struct Case { float value, target, rate, after; bool changed; };
    const Case cases[] = {
        { 0.0f, 1.0f, 0.12f, 0.12f, true },          // a step of 12 % of the gap
        { 1.0f, 0.0f, 0.06f, 0.94f, true },
        { 0.016f, 0.0f, 0.06f, 0.0f, true },         // a step of 0.00096 would not show: it lands
        { 0.9995f, 1.0f, 0.5f, 1.0f, true },
        { 0.0f, 0.0f, 0.2f, 0.0f, false },           // at rest nothing changes
        { 1.0f, 1.0f, 0.2f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        auto value = c.value;
        EXPECT_EQ (stepFade (value, c.target, c.rate), c.changed) << c.value << " to " << c.target;
        EXPECT_FLOAT_EQ (value, c.after) << c.value << " to " << c.target;
    }
}

TEST (FadeStep, AFadeEndsOnItsTargetAndThenReportsNoChange)
{
    for (const auto rate : { 0.06f, 0.12f, 0.2f })
    {
        auto value = 1.0f;
        int steps = 0;
        while (stepFade (value, 0.0f, rate))
            ++steps;

        EXPECT_EQ (value, 0.0f) << rate;
        EXPECT_LT (steps, 120) << rate;
    }
}
