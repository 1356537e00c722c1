#include <gtest/gtest.h>
#include "TrackerSpans.h"
#include <string>
#include <vector>

// A hit dated back to its attack, more than the retrigger time before the front its tracker followed,
// must not let that front fire a second voice on its own body: when the attack belongs to the front
// (a fair share of its level, or a dark swell rising into it without a break) the retrigger time runs
// from the tracker's strongest novelty. A weak or bright sound ahead of a hit leaves the front a new hit.
namespace retriggerreference
{
namespace
{
using trackertest::window1Ms;
constexpr int ms (float m) { return (int) (m * (float) window1Ms); }
constexpr int64_t now = 100000;
constexpr int attackBack = ms (25);     // where the accepted hit was dated
constexpr int peakBack = ms (3);        // the tracker's strongest novelty, on the body
constexpr int maxBack = ms (40);
constexpr int retriggerSamples = ms (20);

// The input: quiet ahead of the attack, then the levels (of the body) at the given times after the
// attack joined by straight lines, the body at 1 from the strongest novelty on; a gap at gapLevel
// from gapAtMs on for gapMs. The highs stand at highShare of the input, brightBodyHighShare on the
// body's newest millisecond.
struct Shape
{
    float atAttack, at12Ms;
    float gapAtMs = 0.0f, gapMs = 0.0f, gapLevel = 0.0f;
    float highShare = 0.3f;
    float bodyHighShare = 0.3f;
};

struct RetriggerCase
{
    const char* name;
    Shape shape;
    bool strongestNoveltyKnown;
    bool secondVoiceOnTheBody;
};

void PrintTo (const RetriggerCase& c, std::ostream* os) { *os << c.name; }

float inputAt (const Shape& s, int back)
{
    if (back > attackBack)
        return 0.01f;

    const auto t = (float) (attackBack - back) / (float) window1Ms;   // ms after the attack
    const auto peakMs = (float) (attackBack - peakBack) / (float) window1Ms;

    if (s.gapMs > 0.0f && t >= s.gapAtMs && t < s.gapAtMs + s.gapMs)
        return s.gapLevel;

    if (t < 12.0f)
        return s.atAttack + (s.at12Ms - s.atAttack) * t / 12.0f;

    return t < peakMs ? s.at12Ms + (1.0f - s.at12Ms) * (t - 12.0f) / (peakMs - 12.0f) : 1.0f;
}

class RetriggerReference : public ::testing::TestWithParam<RetriggerCase> {};

TEST_P (RetriggerReference, BodyOfTheHitsOwnFrontFiresNoSecondVoice)
{
    const auto& c = GetParam();
    const auto& s = c.shape;
    std::vector<float> input ((size_t) maxBack + 1), high ((size_t) maxBack + 1);

    for (int b = 0; b <= maxBack; ++b)
    {
        input[(size_t) b] = inputAt (s, b);
        high[(size_t) b] = input[(size_t) b] * (b <= peakBack ? s.bodyHighShare : s.highShare);
    }

    const auto inputPeakAt = [&] (int b) { return input[(size_t) b]; };
    const auto highPeakAt = [&] (int b) { return high[(size_t) b]; };
    // The detector's level around a back offset: 8 ms newer to 1 ms older.
    const auto peakAroundAt = [&] (int back)
    {
        return onsetsearch::peakBetween (std::max (0, back - ms (8)), std::min (maxBack, back + ms (1)), inputPeakAt);
    };

    const auto peakSample = c.strongestNoveltyKnown ? now - peakBack : (int64_t) -1;
    const auto attackIsTheFronts = fronttracker::attackBelongsToFront (attackBack, peakSample, now, maxBack, peakAroundAt)
                                   || fronttracker::attackSwellsIntoFront (attackBack, peakSample, now, maxBack, window1Ms, peakAroundAt,
                                                                           inputPeakAt, highPeakAt);
    FrontHistory m;
    m.lastAcceptedOnset = now - attackBack;
    m.lastAcceptedPeakSample = attackIsTheFronts ? peakSample : -1;

    // The front goes on and starts a candidate on the body 2 ms after its strongest novelty.
    const auto bodyCandidate = now - peakBack + ms (2);
    EXPECT_EQ (bodyCandidate - fronttracker::retriggerReference (m) >= retriggerSamples, c.secondVoiceOnTheBody);
}

// An attack at a fair share of the body's level belongs to its front (bright here: no swell).
INSTANTIATE_TEST_SUITE_P (RetriggerFromStrongestNovelty, RetriggerReference, ::testing::Values (
    RetriggerCase { "attackAtHalfTheBody", { 0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f }, true, false },
    RetriggerCase { "soundAtTwoFifthsAhead", { 0.4f, 0.4f, 0, 0, 0, 0.5f, 0.5f }, true, true },
    RetriggerCase { "noStrongestNovelty", { 0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f }, false, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A dark attack at a third of the body that swells into it without a break belongs to its front.
INSTANTIATE_TEST_SUITE_P (RetriggerOverSwellingBody, RetriggerReference, ::testing::Values (
    RetriggerCase { "darkSwellIntoTheBody", { 0.3f, 0.42f }, true, false },
    RetriggerCase { "darkSwellWithAMillisecondDip", { 0.3f, 0.42f, 10.0f, 1.0f, 0.15f }, true, false },
    RetriggerCase { "swellFromAFifth", { 0.2f, 0.32f }, true, true },
    RetriggerCase { "bleedFadingAheadOfTheKick", { 0.3f, 0.42f, 10.0f, 3.0f, 0.15f }, true, true },
    RetriggerCase { "brightAttack", { 0.3f, 0.42f, 0, 0, 0, 0.45f, 0.3f }, true, true },
    RetriggerCase { "brightBody", { 0.3f, 0.42f, 0, 0, 0, 0.3f, 0.45f }, true, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
} // namespace retriggerreference
