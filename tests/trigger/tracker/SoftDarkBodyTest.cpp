#include <gtest/gtest.h>
#include "TrackerSpans.h"
#include <string>

// A soft dark kick whose trigger peaks under the threshold on its click and whose body comes after
// the tracker's usual life: the tracker is ready on the body once the input reaches a soft hit's body
// level out of quiet ahead of its front, and dates the hit where it rose out of that quiet.
namespace softdarkbody
{
namespace
{
using trackertest::window1Ms;
constexpr int64_t ms (float m) { return (int64_t) (m * (float) window1Ms); }
constexpr float threshold = 0.1f;
constexpr int64_t now = ms (40);
constexpr int64_t front = now - ms (10);   // the tracker's onset

struct SoftHitCase
{
    const char* name;
    float leadMs;           // the kick's attack (at 0.4 of its body) began this long before the front
    float quietAhead;       // the input ahead of the attack, of the body
    float clickTrigger;     // the trigger's peak on the click, of the threshold
    float triggerNow;       // of that peak
    float bodyBuildMs;      // from the input crossing the threshold to the body level
    float low, high;        // fast band envelopes (mid at half the high band)
    bool ownOnset;
    float frontAgeMs;
    int64_t expected;       // the hit's attack, -1 when the tracker is not ready on a soft body
};

void PrintTo (const SoftHitCase& c, std::ostream* os) { *os << c.name; }

class SoftDarkBody : public ::testing::TestWithParam<SoftHitCase> {};

TEST_P (SoftDarkBody, ReadyOnTheBodyAndDatedWhereItRoseOutOfQuiet)
{
    const auto& c = GetParam();
    const trackertest::Spans spans;
    const auto onset = now - ms (c.frontAgeMs);
    const auto body = 2.5f * threshold;
    const auto attackStart = onset - ms (c.leadMs);
    // Quiet, the attack at 0.4 of the body up to the front, then the body rising to its level now.
    const auto inputPeakAt = [&] (int back)
    {
        const auto s = now - back;
        return s < attackStart ? c.quietAhead * body : s < onset ? 0.4f * body : body * (0.5f + 0.5f * (float) (s - onset) / (float) (now - onset));
    };

    trackertest::TrackerMarks t;
    t.frontTrackerStartSample = t.frontTrackerOnsetSample = onset;
    t.frontTrackerOwnOnset = c.ownOnset;
    t.frontTrackerPeakSignal = c.clickTrigger * threshold;
    t.frontTrackerInputPeak = body;
    t.frontTrackerInputOverThresholdSample = onset + ms (1);
    t.frontTrackerInputBodySample = t.frontTrackerInputOverThresholdSample + ms (c.bodyBuildMs);

    const auto dark = fronttracker::isDarkSoftHitSoFar (t, threshold, threshold, c.low, 0.5f * c.high, c.high, window1Ms);
    EXPECT_EQ (fronttracker::softHitBodyAttack (dark, t, now, c.triggerNow * t.frontTrackerPeakSignal, ms (25), spans, inputPeakAt),
               c.expected);
}

// Row by row: a soft dark kick is ready on its body; the near cases are not.
INSTANTIATE_TEST_SUITE_P (ReadyOnSoftDarkBody, SoftDarkBody, ::testing::Values (
    SoftHitCase { "softDarkKick", 0.0f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, front },
    SoftHitCase { "clickUnderAThirdOfTheThreshold", 0.0f, 0.02f, 0.3f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, -1 },
    SoftHitCase { "triggerStillUpWithTheBody", 0.0f, 0.02f, 0.4f, 0.9f, 4.0f, 0.5f, 0.1f, true, 10.0f, -1 },
    SoftHitCase { "bodyAtOnce", 0.0f, 0.02f, 0.4f, 0.5f, 1.0f, 0.5f, 0.1f, true, 10.0f, -1 },
    SoftHitCase { "brightBody", 0.0f, 0.02f, 0.4f, 0.5f, 4.0f, 0.1f, 0.5f, true, 10.0f, -1 },
    SoftHitCase { "startPendingFromAnotherSound", 0.0f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, false, 10.0f, -1 },
    SoftHitCase { "frontOlderThanTheBodyHold", 0.0f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 14.0f, -1 },
    SoftHitCase { "tailAheadOfTheFront", 0.0f, 0.3f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, -1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A tracker that started into the attack finds its quiet millisecond further ahead.
INSTANTIATE_TEST_SUITE_P (SoftHitFarQuietMillisecond, SoftDarkBody, ::testing::Values (
    SoftHitCase { "trackerStarted2msIntoTheAttack", 2.0f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, front - ms (2) },
    SoftHitCase { "trackerStarted3p5msIntoTheAttack", 3.5f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, front - ms (3.5f) },
    SoftHitCase { "trackerStarted4p5msIntoTheAttack", 4.5f, 0.02f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, -1 },
    SoftHitCase { "farQuietAt14PerCent", 2.0f, 0.14f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, front - ms (2) },
    SoftHitCase { "hatAt16PerCentHidesTheFirstLobe", 2.0f, 0.16f, 0.4f, 0.5f, 4.0f, 0.5f, 0.1f, true, 10.0f, -1 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace softdarkbody
