#include <gtest/gtest.h>
#include "detection/dating/NewestSampleDating.h"
#include <string>

// The dating steps read the histories from back offset 1; offset 0 is the accepting sample. A hit
// accepted on the first sample of its attack is dated there when nothing older in the search's
// span reaches 0.3 of it: weak sound ahead (bleed, a drum's own pre-attack noise) is not its
// attack. Sound in the span at that share, or an attack that began a sample earlier, leaves the
// hit to the steps; sound older than the span is not weighed.
namespace newestsample
{
namespace
{
constexpr int searchSpan = 240;     // 5 ms at 48 kHz

struct NewestSampleCase
{
    const char* name;
    float newest;           // the accepting sample, back offset 0
    float previous;         // back offset 1
    float ahead;            // the rest of the search's span
    float beyondSpan;       // older than the span
    bool datedOnNewest;
};

void PrintTo (const NewestSampleCase& c, std::ostream* os) { *os << c.name; }

float inputPeak (const NewestSampleCase& c, int back)
{
    if (back == 0)
        return c.newest;

    if (back == 1)
        return c.previous;

    return back <= searchSpan ? c.ahead : c.beyondSpan;
}

class NewestSample : public ::testing::TestWithParam<NewestSampleCase> {};

TEST_P (NewestSample, HitIsDatedOnTheAcceptingSampleOnlyWhenNothingAheadIsItsAttack)
{
    const auto& c = GetParam();
    const auto inputPeakAt = [&c] (int back) { return inputPeak (c, back); };

    EXPECT_EQ (onsetsearch::attackOnNewestSample (searchSpan, inputPeakAt), c.datedOnNewest) << c.name;
}

INSTANTIATE_TEST_SUITE_P (HitOnItsFirstSample, NewestSample, ::testing::Values (
    NewestSampleCase { "weakBleedAhead", 1.0f, 0.1f, 0.1f, 0.0f, true },
    NewestSampleCase { "soundAheadJustUnderTheShare", 1.0f, 0.27f, 0.27f, 0.0f, true },
    NewestSampleCase { "soundAheadAtTheShare", 1.0f, 0.33f, 0.33f, 0.0f, false },
    NewestSampleCase { "attackBeganASampleEarlier", 1.0f, 0.45f, 0.1f, 0.0f, false },
    NewestSampleCase { "loudSoundOlderThanTheSpan", 1.0f, 0.1f, 0.1f, 2.0f, true },
    NewestSampleCase { "silentNewestSample", 0.0f, 0.0f, 0.0f, 0.0f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace newestsample
