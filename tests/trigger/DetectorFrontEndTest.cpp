/*
 * Exercises the detector at three levels: the table of sample windows, the sustain suppressor by
 * itself, and the whole detector with its front end. The suppressor tests take rates from a
 * prepared detector and settings from default tuning, then feed one level per sample; the
 * suppressor keeps its phase between calls, so the order of levels is the scenario. The detector
 * tests render a drum track, send it through a Harness and read outputs, which then hold the
 * values of the last sample, besides the list of accepted hits. Expected sample counts belong to
 * the rates named in each test.
 */
#include <gtest/gtest.h>
#include "DetectorHarness.h"
#include "DrumSignal.h"
#include <cmath>
#include <limits>

using namespace detectortest;

namespace
{
// Gets the table from a real detector, so the suppressor tests run on the windows the detector
// itself derives. The result is returned by value because the detector ends with this function.
DetectorRates ratesFor (double rate)
{
    TransientDetector detector;
    detector.updateTimeConstants (rate, 1024);
    return detector.getRates();
}
} // namespace

TEST (DetectorRates, WindowsFollowTheRateAndTheLookAhead)
{
    TransientDetector detector;
    // At 44.1 kHz, 8 ms are 352.8 samples, rounded to 353, and 20 ms are 882. The look-ahead of
    // 1023 is longer than 353, so it does not shorten the tracker.
    detector.updateTimeConstants (44100.0, 1023);
    EXPECT_EQ (detector.getRates().longestFrontTracker, 353);
    EXPECT_EQ (detector.getRates().searchSpan, 882);
    EXPECT_EQ (detector.getRates().window8Ms, 353);

    // A short look-ahead caps the tracker; a rate of 0 leaves the table as it was.
    detector.updateTimeConstants (48000.0, 200);
    EXPECT_EQ (detector.getRates().longestFrontTracker, 200);
    // The look-ahead changes along with the zero rate, so the 200 expected below shows that the
    // whole call is ignored, not just its rate.
    detector.updateTimeConstants (0.0, 1114);
    EXPECT_EQ (detector.getRates().sampleRate, 48000.0);
    EXPECT_EQ (detector.getRates().lookAheadSamples, 200);
}

//==============================================================================
// Adaptive sustain suppressor

TEST (SustainSuppressor, BodyPhaseLastsTheBodyHoldThenTailBegins)
{
    struct Case { double rate; int bodySamples; };

    for (const auto& c : { Case { 48000.0, 648 }, Case { 44100.0, 595 } })
    {
        const auto rates = ratesFor (c.rate);
        // The hold is 13.5 ms: 648 samples at 48 kHz, and 595.35 at 44.1 kHz, rounded to 595.
        // Checked first, because the loop length and the final count both build on it.
        ASSERT_EQ (rates.bodyHoldSamples, c.bodySamples);

        DetectorTuning tuning;
        const auto settings = AdaptiveSustainSuppressor::readSettings (tuning);
        AdaptiveSustainSuppressor suppressor;

        // Silence must leave the suppressor idle; otherwise the body would begin here and the
        // count below would come out short.
        for (int i = 0; i < 100; ++i)
            suppressor.process (0.0f, settings, rates);
        EXPECT_EQ (suppressor.getState().suppressorPhase, AdaptiveSustainSuppressorState::idle);

        int samplesInBody = 0;
        // The level stays constant and the loop runs ten samples past the hold, so it is elapsed
        // time, not a falling level, that ends the body.
        for (int i = 0; i < c.bodySamples + 10; ++i)
        {
            suppressor.process (0.5f, settings, rates);
            samplesInBody += suppressor.getState().suppressorPhase == AdaptiveSustainSuppressorState::body ? 1 : 0;
        }

        // The Body phase starts on the first active sample and lasts exactly the body hold.
        EXPECT_EQ (samplesInBody, c.bodySamples) << c.rate;
        EXPECT_TRUE (suppressor.isInTail());
    }
}

TEST (SustainSuppressor, TailGainNeverFallsBelowTheDepthFloor)
{
    const auto rates = ratesFor (48000.0);
    DetectorTuning tuning;
    const auto settings = AdaptiveSustainSuppressor::readSettings (tuning);
    AdaptiveSustainSuppressor suppressor;
    // A depth of 24 dB as a gain: 10^(-1.2), about 0.063.
    const auto floorGain = std::pow (10.0f, -24.0f / 20.0f);
    float lowestGain = 1.0f, deepest = 0.0f;

    // One decaying hit, then a long silence.
    for (int i = 0; i < 48000; ++i)
    {
        // The hit falls by a factor e every 50 ms, so after 24000 samples it is down to 0.8 *
        // e^-10, about 0.00004, and the step to exact zero is tiny.
        const auto level = i < 24000 ? 0.8f * std::exp (-(float) i / 2400.0f) : 0.0f;
        lowestGain = std::min (lowestGain, suppressor.process (level, settings, rates));
        deepest = std::max (deepest, suppressor.getState().suppressorSuppressionDb);
    }

    EXPECT_NEAR (lowestGain, floorGain, 1.0e-5f);
    // The tolerance above allows an error on both sides; this check rules out the lower one, so
    // rounding may not take the gain under the floor.
    EXPECT_GE (lowestGain, floorGain);
    EXPECT_FLOAT_EQ (deepest, 24.0f);
    EXPECT_TRUE (suppressor.isInTail());   // stays in Tail through the silence
}

TEST (SustainSuppressor, ALoudNewHitInTheTailReopens)
{
    const auto rates = ratesFor (48000.0);
    DetectorTuning tuning;
    const auto settings = AdaptiveSustainSuppressor::readSettings (tuning);
    AdaptiveSustainSuppressor suppressor;

    for (int i = 0; i < 4800; ++i)
        suppressor.process (0.5f * std::exp (-(float) i / 1200.0f), settings, rates);

    ASSERT_TRUE (suppressor.isInTail());
    // At least 18 dB of suppression means a gain of at most about 0.126, so the full gain expected
    // at the end can only come from reopening.
    ASSERT_GE (suppressor.getState().suppressorSuppressionDb, 18.0f);

    float gain = 0.0f;
    // 48 samples are 1 ms, which is all the time the suppressor has to return to the body phase
    // and to unity gain.
    for (int i = 0; i < 48; ++i)
        gain = suppressor.process (0.9f, settings, rates);

    EXPECT_EQ (suppressor.getState().suppressorPhase, AdaptiveSustainSuppressorState::body);
    EXPECT_FLOAT_EQ (gain, 1.0f);
}

//==============================================================================
// Front end and signals inside the detector

TEST (DetectorFrontEnd, SilenceAfterResetLeavesEverySignalAtRest)
{
    Harness h;
    h.run (std::vector<float> (4800, 0.0f));
    const auto& out = h.detector->getOutputs();

    EXPECT_EQ (out.rawPeak, 0.0f);
    EXPECT_EQ (out.detectorSignal, 0.0f);
    EXPECT_EQ (out.normalizedTimingNovelty, 0.0f);
    EXPECT_EQ (out.frontRatio, 0.0f);
    EXPECT_EQ (h.detector->getTriggerSignal(), 0.0f);
    EXPECT_FLOAT_EQ (h.detector->getDetectorNoiseFloor(), 0.0005f);
}

// The suppressor's gain reaches the detector only in the tail of an accepted hit.
TEST (DetectorFrontEnd, SuppressionAppliesOnlyAfterAnAcceptedHit)
{
    Harness h;
    const auto track = drumsignal::renderTrack (20000, 48000.0, drumsignal::hitsAt ({ 2000 }, 0.05f));   // below threshold
    h.run (track, 1);
    EXPECT_TRUE (h.accepted.empty());
    EXPECT_TRUE (h.detector->getSuppressorState().suppressorPhase == AdaptiveSustainSuppressorState::tail);
    // The suppressor is in its tail here just as in the loud case below, so the phase alone does
    // not bring the gain down; the missing accepted hit keeps it at exactly 1.
    EXPECT_EQ (h.detector->getOutputs().appliedGain, 1.0f);

    Harness loud;
    loud.run (drumsignal::renderTrack (8000, 48000.0, drumsignal::hitsAt ({ 2000 }, 0.6f)), 1);
    ASSERT_EQ (loud.accepted.size(), 1u);
    EXPECT_TRUE (loud.detector->getSuppressorState().suppressorPhase == AdaptiveSustainSuppressorState::tail);
    EXPECT_LT (loud.detector->getOutputs().appliedGain, 0.1f);
}

// A non-finite input sample is read as silence by the detector: its filters
// and envelopes stay finite and later hits are found as without it.
TEST (DetectorFrontEnd, NonFiniteInputDoesNotPoisonTheDetector)
{
    const auto onsets = std::vector<int> { 6000, 18000 };
    auto clean = drumsignal::renderTrack (30000, 48000.0, drumsignal::hitsAt (onsets, 0.5f));
    auto dirty = clean;
    // The bad samples lie about 5000 samples ahead of the first hit, so a filter or envelope that
    // kept a NaN would still carry it when the hits arrive.
    dirty[1000] = std::numeric_limits<float>::quiet_NaN();
    dirty[1001] = std::numeric_limits<float>::infinity();
    dirty[1002] = -std::numeric_limits<float>::infinity();

    Harness reference, h;
    reference.run (clean);
    h.run (dirty);

    ASSERT_EQ (h.accepted.size(), onsets.size());
    for (size_t i = 0; i < onsets.size(); ++i)
        EXPECT_EQ (h.accepted[i].onsetSample, reference.accepted[i].onsetSample);

    EXPECT_TRUE (std::isfinite (h.detector->getTriggerSignal()));
    EXPECT_TRUE (std::isfinite (h.detector->getDetectorFollowerSlow()));
    EXPECT_TRUE (std::isfinite (h.detector->getSuppressorState().suppressorGain));
}

// The sidechain key scales rawPeak and detectorSignal only; it never vetoes a hit.
TEST (DetectorFrontEnd, SidechainKeyScalesTheDetectorSignalButVetoesNothing)
{
    const auto track = drumsignal::renderTrack (20000, 48000.0, drumsignal::hitsAt ({ 3000, 12000 }, 0.5f));
    const std::vector<float> key (track.size(), 0.3f);   // a steadily open key

    // detectorSignal scales with the square of what the gate leaves open, rawPeak with that share
    // itself: a gate of 0.5 gives 0.25 and 0.5, a gate of 1 gives 0 for both.
    struct Case { float gate; float signalRatio; };

    for (const auto& c : { Case { 0.5f, 0.25f }, Case { 1.0f, 0.0f } })
    {
        Harness unducked, ducked;
        ducked.settings.sidechainGate = c.gate;
        ducked.settings.sidechainKeyActive = true;

        // Up to just before the first hit the two agree except for the scale.
        std::vector<float> lead (track.begin(), track.begin() + 3020);
        std::vector<float> leadKey (key.begin(), key.begin() + 3020);
        unducked.run (lead, 1);
        ducked.run (lead, 1, &leadKey);

        const auto& a = unducked.detector->getOutputs();
        const auto& b = ducked.detector->getOutputs();
        // With a signal of zero, the ratio check below would hold for every scale.
        ASSERT_GT (a.detectorSignal, 0.0f);
        EXPECT_NEAR (b.detectorSignal, a.detectorSignal * c.signalRatio, 1.0e-6f) << c.gate;
        EXPECT_NEAR (b.rawPeak, a.rawPeak * (1.0f - c.gate), 1.0e-6f) << c.gate;

        // The veto check needs a fresh harness, since the ducked one has already consumed the
        // start of the track.
        Harness full;
        full.settings.sidechainGate = c.gate;
        full.settings.sidechainKeyActive = true;
        full.run (track, 256, &key);
        EXPECT_EQ (full.accepted.size(), 2u) << c.gate;
    }
}
