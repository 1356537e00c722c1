#include <gtest/gtest.h>
#include "DetectorHarness.h"
#include "DrumSignal.h"
#include <cmath>

// A kick's ringing low tail can swell again some tens of milliseconds after the hit (its
// modes beat, or the shell answers the head). The broadband level then rises out of the
// tail much as a soft second hit would, but the swell brings no new attack: it must not
// fire a second voice, while a real hit at the same lag still must.
namespace
{
constexpr double swellRate = 48000.0;

struct SwellCase
{
    const char* name;
    float lagMs;     // from the hit to the start of the swell
    float rampMs;    // how long the tail takes to reach its swollen level
    float factor;    // the tail's level after the swell, relative to before it
};

drumsignal::DrumHit ringingKick (int onsetSample, float amplitude)
{
    drumsignal::DrumHit hit;
    hit.onsetSample = onsetSample;
    hit.amplitude = amplitude;
    hit.noiseDecayMs = 4.0f;
    hit.toneHz = 55.0f;
    hit.toneDecayMs = 160.0f;
    hit.toneMix = 0.8f;
    return hit;
}

/** The track from the swell's start on is lifted smoothly to factor times its level. */
void swellFrom (std::vector<float>& track, int start, const SwellCase& c)
{
    const auto ramp = std::max (1, (int) std::lround (c.rampMs * swellRate / 1000.0));

    for (size_t i = (size_t) start; i < track.size(); ++i)
    {
        const auto progress = std::min (1.0, (double) (i - (size_t) start) / ramp);
        const auto smooth = 0.5 - 0.5 * std::cos (3.14159265358979 * progress);
        track[i] *= (float) (1.0 + (c.factor - 1.0) * smooth);
    }
}

constexpr int swellFirstOnset = 4800;
constexpr int swellSpacing = 24000;   // 500 ms: every hit starts from a settled tail
constexpr int swellHits = 4;

std::vector<float> kicksWithSwells (const SwellCase& c, bool withSecondHits)
{
    std::vector<drumsignal::DrumHit> hits;

    for (int i = 0; i < swellHits; ++i)
    {
        const auto onset = swellFirstOnset + i * swellSpacing;
        hits.push_back (ringingKick (onset, 0.8f));

        if (withSecondHits)
            hits.push_back (ringingKick (onset + (int) std::lround (c.lagMs * swellRate / 1000.0), 0.8f));
    }

    auto track = drumsignal::renderTrack (swellFirstOnset + swellHits * swellSpacing, swellRate, hits);

    if (! withSecondHits)
        for (int i = 0; i < swellHits; ++i)
            swellFrom (track, swellFirstOnset + i * swellSpacing + (int) std::lround (c.lagMs * swellRate / 1000.0), c);

    return track;
}
} // namespace

class TailSwell : public ::testing::TestWithParam<SwellCase> {};

TEST_P (TailSwell, FiresNoSecondVoiceWhileAHitAtTheSameLagStillFires)
{
    const auto& c = GetParam();

    detectortest::Harness swollen (swellRate);
    swollen.run (kicksWithSwells (c, false), 512);
    EXPECT_EQ (swollen.acceptedOnsets().size(), (size_t) swellHits) << c.name << ": a swell fired a voice";

    detectortest::Harness struck (swellRate);
    struck.run (kicksWithSwells (c, true), 512);
    EXPECT_EQ (struck.acceptedOnsets().size(), (size_t) (2 * swellHits)) << c.name << ": a second hit was lost";
}

INSTANTIATE_TEST_SUITE_P (Swells, TailSwell, ::testing::Values (
    SwellCase { "at25msOver4ms", 25.0f, 4.0f, 1.5f },
    SwellCase { "at30msOver6ms", 30.0f, 6.0f, 1.6f },
    SwellCase { "at45msOver10ms", 45.0f, 10.0f, 2.0f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
