#include <gtest/gtest.h>
#include "BuiltReopenReads.h"
#include "detection/suppressor/SustainReopenRules.h"
#include "detection/suppressor/SustainSuppressor.h"
#include <string>

// A soft kick 100 ms after a full one: the body envelope still holds the full kick's peak, so the
// soft kick's body is measured against the tail's current level. It reopens when its body has just
// risen over the recent crests, stands at a quarter of the held peak or more, and its own click lies
// 6-30 ms behind; a hat's rise (its click on the rise), bleed at -20 dB or a rise in the swell zone
// does not.
namespace bodyovertail
{
namespace
{
using namespace reopenreads;

struct BodyCase
{
    const char* name;
    float sinceHitMs;       // negative: no accepted hit
    float level;            // the body now, of the tail's held peak
    float referenceLevel;   // the tail's current level
    float highsRiseBackMs;  // the hit's click
    float bodyRiseBackMs;   // the body's rise over the crests of the last 20 ms
    bool reopens;
};

void PrintTo (const BodyCase& c, std::ostream* os) { *os << c.name; }

class BodyOverTail : public ::testing::TestWithParam<BodyCase> {};

TEST_P (BodyOverTail, SoftHitsBodyReopensTheHeldTail)
{
    const auto& c = GetParam();
    const auto settings = AdaptiveSustainSuppressor::readSettings (DetectorTuning {});
    BuiltReads reads;
    reads.input = reads.broadband = c.level;
    reads.reference = c.referenceLevel;
    reads.highsRiseBack = ms (c.highsRiseBackMs);
    reads.bodyRiseBack = ms (c.bodyRiseBackMs);
    const auto since = c.sinceHitMs < 0.0f ? -1 : ms (c.sinceHitMs);
    const auto activityThreshold = reads.held * settings.activityFraction;

    EXPECT_EQ (sustainreopen::bodyRisesOverTail (reads, c.level, c.level, reads.held, activityThreshold, 0.05f, since,
                                                 settings, window1Ms),
               c.reopens) << c.name;
}

INSTANTIATE_TEST_SUITE_P (SoftHitInLoudTail, BodyOverTail, ::testing::Values (
    BodyCase { "softKick100msAfter", 100.0f, 0.3f, 0.2f, 15.0f, 1.0f, true },
    BodyCase { "softKickNoAcceptedHit", -1.0f, 0.3f, 0.2f, 15.0f, 1.0f, true },
    BodyCase { "riseInsideTheSwellZone", 40.0f, 0.3f, 0.2f, 15.0f, 1.0f, false },
    BodyCase { "hatWithClickOnItsRise", 100.0f, 0.3f, 0.2f, 3.0f, 1.0f, false },
    BodyCase { "clickTooFarBehind", 100.0f, 0.3f, 0.2f, 40.0f, 1.0f, false },
    BodyCase { "bodyRoseBeforeRecentMs", 100.0f, 0.3f, 0.2f, 15.0f, 5.0f, false },
    BodyCase { "bleedUnderAQuarterOfHeldPeak", 100.0f, 0.2f, 0.1f, 15.0f, 1.0f, false },
    BodyCase { "levelWithTheTail", 100.0f, 0.3f, 0.29f, 15.0f, 1.0f, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace bodyovertail
