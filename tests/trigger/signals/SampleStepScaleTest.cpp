#include <gtest/gtest.h>
#include "../DetectorHarness.h"
#include <cmath>
#include <string>
#include <vector>

// A signal's change from one sample to the next shrinks as the rate rises, and the detector's
// limits on such changes were set at 48 kHz: each change is scaled to its size there, so the same
// hit brings the same steps at any rate (unscaled, a soft kick's steps at 96 kHz were half those
// at 48 kHz and it was missed).
namespace samplestepscaletest
{
namespace
{
constexpr double referenceRate = 48000.0;
constexpr double hitAtMs = 100.0;
constexpr double measuredMs = 30.0;  // from the hit on
constexpr double bedLevel = 0.03;    // of the hit's, under it from the start
constexpr double hitRiseMs = 5.0;

/** Low, mid and high partials, ms after they began; a hit's partials decay, a bed's do not. */
double partials (double ms, bool decaying)
{
    const auto twoPi = 6.283185307179586;
    const auto s = ms / 1000.0;
    const auto decay = [ms, decaying] (double decayMs) { return decaying ? std::exp (-ms / decayMs) : 1.0; };
    return 0.5 * std::sin (twoPi * 70.0 * s) * decay (120.0)
           + 0.15 * std::sin (twoPi * 700.0 * s) * decay (30.0)
           + 0.05 * std::sin (twoPi * 4100.0 * s) * decay (10.0);
}

/** A dark hit rising over 5 ms out of a steady bed of the same partials (out of digital silence the
    front score would leap from its floor within a sample or two, as far at any rate). Built from
    time in ms, so every rate samples the same sound. */
std::vector<float> builtHit (double rate)
{
    const auto length = (size_t) std::lround (rate * (hitAtMs + measuredMs) / 1000.0);
    std::vector<float> track (length, 0.0f);

    for (size_t i = 0; i < length; ++i)
    {
        const auto ms = (double) i * 1000.0 / rate;
        const auto hitMs = ms - hitAtMs;
        const auto hit = hitMs < 0.0 ? 0.0 : std::min (1.0, hitMs / hitRiseMs) * partials (hitMs, true);
        track[i] = (float) (bedLevel * partials (ms, false) + hit);
    }

    return track;
}

/** The largest per-sample changes over the hit. */
struct LargestSteps
{
    float lowFastStep = 0.0f;  // the low band's fast envelope
    float lowFlux = 0.0f;      // the low band's power rise
    float frontRise = 0.0f;    // the front score
    bool fastStepIsRawChange = true;  // each fast step equals the envelope's change over the sample
};

LargestSteps largestStepsAt (double rate)
{
    detectortest::Harness h (rate);
    LargestSteps steps;
    const auto track = builtHit (rate);
    const auto hitSample = (size_t) std::lround (rate * hitAtMs / 1000.0);
    h.run (std::vector<float> (track.begin(), track.begin() + (std::ptrdiff_t) hitSample));
    auto previousFast = h.detector->getBand (0).bandFastEnv;

    for (auto i = hitSample; i < track.size(); ++i)
    {
        h.run ({ track[i] }, 1);
        const auto band = h.detector->getBand (0);
        const auto& out = h.detector->getOutputs();
        steps.lowFastStep = std::max (steps.lowFastStep, band.bandFastStep);
        steps.lowFlux = std::max (steps.lowFlux, band.bandFlux);
        steps.frontRise = std::max (steps.frontRise, out.frontRise);
        steps.fastStepIsRawChange = steps.fastStepIsRawChange && band.bandFastStep == band.bandFastEnv - previousFast;
        previousFast = band.bandFastEnv;
    }

    return steps;
}

class SampleStepScale : public ::testing::TestWithParam<double> {};

TEST_P (SampleStepScale, SameHitBringsTheSameStepsAsAt48kHz)
{
    const auto rate = GetParam();
    static const auto reference = largestStepsAt (referenceRate);
    const auto steps = largestStepsAt (rate);

    ASSERT_GT (reference.lowFastStep, 0.0f);
    ASSERT_GT (reference.lowFlux, 0.0f);
    ASSERT_GT (reference.frontRise, 0.0f);
    EXPECT_NEAR (steps.lowFastStep / reference.lowFastStep, 1.0f, 0.04f) << rate;
    EXPECT_NEAR (steps.lowFlux / reference.lowFlux, 1.0f, 0.04f) << rate;
    EXPECT_NEAR (steps.frontRise / reference.frontRise, 1.0f, 0.04f) << rate;
}

INSTANTIATE_TEST_SUITE_P (Rates, SampleStepScale, ::testing::Values (44100.0, 96000.0),
                          [] (const auto& testInfo) { return std::to_string ((int) testInfo.param) + "Hz"; });

/** A hit's tail held down by the suppressor, then a slow rise out of it: the ms after the rise
    began at which the suppressor reopens (-1: it stays held down). */
double reopenMsAfterRise (double rate, double riseMs, double riseTo)
{
    TransientDetector detector;
    detector.updateTimeConstants (rate, 1024);
    const auto rates = detector.getRates();
    const auto settings = AdaptiveSustainSuppressor::readSettings (DetectorTuning {});
    AdaptiveSustainSuppressor suppressor;
    constexpr double tailMs = 100.0, tailDecayMs = 25.0;
    const auto riseFrom = 0.5 * std::exp (-tailMs / tailDecayMs);
    const auto length = (int) (rate * (tailMs + 2.0 * riseMs) / 1000.0);

    for (int i = 0; i < length; ++i)
    {
        const auto ms = i * 1000.0 / rate;
        const auto rise = ms < tailMs ? 0.0 : riseFrom * std::pow (riseTo, std::min (1.0, (ms - tailMs) / riseMs));
        suppressor.process ((float) std::max (0.5 * std::exp (-ms / tailDecayMs), rise), settings, rates);

        if (ms >= tailMs && ! suppressor.isInTail())
            return ms - tailMs;
    }

    return -1.0;
}

struct RiseCase
{
    const char* name;
    double riseMs;  // how long the rise lasts
    double riseTo;  // to this many times the tail's level
};

void PrintTo (const RiseCase& c, std::ostream* os) { *os << c.name; }

class SlowRiseOutOfTail : public ::testing::TestWithParam<RiseCase> {};

// The suppressor reopens on a rise whose log level ratio still rises by enough per sample: one
// that only just passes at 48 kHz reopens at the same ms at 44.1 and 96 kHz.
TEST_P (SlowRiseOutOfTail, ReopensAtTheSameMsAsAt48kHz)
{
    const auto& c = GetParam();
    const auto reference = reopenMsAfterRise (referenceRate, c.riseMs, c.riseTo);
    ASSERT_GT (reference, 0.0) << c.name;

    for (const auto rate : { 44100.0, 96000.0 })
        EXPECT_NEAR (reopenMsAfterRise (rate, c.riseMs, c.riseTo), reference, 0.1) << c.name << " at " << rate;
}

INSTANTIATE_TEST_SUITE_P (SampleStepScale, SlowRiseOutOfTail, ::testing::Values (
    RiseCase { "over33msTo30Times", 33.0, 30.0 },
    RiseCase { "over54msTo300Times", 54.0, 300.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// At 48 kHz a step is the change over one sample as it is.
TEST (SampleStepScale, At48kHzAStepIsTheChangeOverOneSample)
{
    EXPECT_TRUE (largestStepsAt (referenceRate).fastStepIsRawChange);
}
} // namespace
} // namespace samplestepscaletest
