#include <gtest/gtest.h>
#include "DetectorHarness.h"
#include "DrumSignal.h"

using namespace detectortest;
using drumsignal::DrumHit;

namespace
{
std::vector<int> evenlySpaced (int first, int spacing, int count)
{
    std::vector<int> onsets;
    for (int i = 0; i < count; ++i)
        onsets.push_back (first + i * spacing);
    return onsets;
}

std::string describeOffsets (const Harness& h, const std::vector<int>& truth)
{
    std::string text;
    for (size_t i = 0; i < h.accepted.size() && i < truth.size(); ++i)
        text += std::to_string (h.accepted[i].onsetSample - truth[i]) + " ";
    return text;
}
} // namespace

//==============================================================================
struct HitPatternCase
{
    const char* name;
    double rate;
    float amplitude;
    int firstOnset;
    int spacing;
    int count;
    int blockSize;
    int maxLateSamples;   // accepted onset may lie this far after the true onset
};

class OnsetHitPatterns : public ::testing::TestWithParam<HitPatternCase> {};

// Hits from silence and in the decaying tail of the previous hit: each hit gives
// exactly one accepted onset, at or just after its true start.
TEST_P (OnsetHitPatterns, AcceptsEveryHitOnceNearItsTrueOnset)
{
    const auto& c = GetParam();
    Harness h (c.rate);
    const auto onsets = evenlySpaced (c.firstOnset, c.spacing, c.count);
    const auto track = drumsignal::renderTrack (c.firstOnset + c.spacing * c.count + (int) c.rate / 4, c.rate,
                                                drumsignal::hitsAt (onsets, c.amplitude));
    h.run (track, c.blockSize);

    ASSERT_EQ (h.accepted.size(), onsets.size()) << c.name;
    std::printf ("[ offsets  ] %s: %s\n", c.name, describeOffsets (h, onsets).c_str());

    for (size_t i = 0; i < onsets.size(); ++i)
    {
        const auto offset = h.accepted[i].onsetSample - onsets[i];
        EXPECT_GE (offset, 0) << c.name << " hit " << i;
        EXPECT_LE (offset, c.maxLateSamples) << c.name << " hit " << i;
        EXPECT_GT (h.accepted[i].level, 0.0f);
        EXPECT_GE (h.accepted[i].evidence, 0.0005f);
    }

    // The first hit rises out of digital silence: its onset is found within a sample.
    EXPECT_LE (h.accepted.front().onsetSample - onsets.front(), 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Patterns, OnsetHitPatterns, ::testing::Values (
    HitPatternCase { "loud48k", 48000.0, 0.9f, 4800, 25000, 3, 256, 4 },
    HitPatternCase { "medium48k", 48000.0, 0.5f, 3000, 6000, 10, 512, 24 },
    HitPatternCase { "soft48k", 48000.0, 0.2f, 4800, 25000, 3, 128, 48 },
    HitPatternCase { "medium44k", 44100.0, 0.4f, 3000, 7000, 6, 64, 24 },
    HitPatternCase { "medium96k", 96000.0, 0.5f, 9000, 12000, 5, 1024, 48 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
struct TailCase
{
    const char* name;
    double rate;
    int firstOnset, spacing;
    drumsignal::DrumHit hit;   // onsetSample is set per hit
};

class OnsetInsidePreviousTail : public ::testing::TestWithParam<TailCase> {};

// Hits that start while the previous one still rings: the tail's steady novelty holds the
// backward search's region open up to the previous onset, and a search that took the energy
// point of that region would date the hit up to 2.7 ms before it began. Every hit is found
// once, never before its onset and within 1.6 ms after it.
TEST_P (OnsetInsidePreviousTail, EachHitStartsAtOrJustAfterItsOnset)
{
    const auto& c = GetParam();
    Harness h (c.rate);
    std::vector<int> onsets;
    std::vector<DrumHit> hits;

    for (int i = 0; i < 12; ++i)
    {
        auto hit = c.hit;
        hit.onsetSample = c.firstOnset + c.spacing * i;
        onsets.push_back (hit.onsetSample);
        hits.push_back (hit);
    }

    h.run (drumsignal::renderTrack (onsets.back() + (int) c.rate, c.rate, hits));

    ASSERT_EQ (h.accepted.size(), onsets.size()) << c.name;
    std::printf ("[ offsets  ] %s: %s\n", c.name, describeOffsets (h, onsets).c_str());
    const auto latest = (int64_t) std::lround (c.rate * 0.0016);

    for (size_t i = 0; i < onsets.size(); ++i)
    {
        EXPECT_GE (h.accepted[i].onsetSample, onsets[i]) << c.name << " hit " << i;
        EXPECT_LE (h.accepted[i].onsetSample - onsets[i], latest) << c.name << " hit " << i;
    }
}

/** A close-miked kick: a low body under a short beater click, rising over 0.5 ms. */
static DrumHit kick (float toneHz, float toneDecayMs)
{
    DrumHit hit;
    hit.amplitude = 0.5f;
    hit.noiseDecayMs = 3.0f;
    hit.toneHz = toneHz;
    hit.toneDecayMs = toneDecayMs;
    hit.toneMix = 1.4f;
    hit.attackMs = 0.5f;
    return hit;
}

INSTANTIATE_TEST_SUITE_P (Tails, OnsetInsidePreviousTail, ::testing::Values (
    TailCase { "shellTone50ms", 48000.0, 3000, 2400, drumsignal::hitsAt ({ 0 }, 0.5f).front() },
    TailCase { "kick70ms", 48000.0, 4800, 3360, kick (50.0f, 60.0f) },
    TailCase { "kick65ms44k", 44100.0, 4410, 2866, kick (45.0f, 60.0f) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (OnsetDetection, SameOnsetsForAnyBlockSize)
{
    const auto onsets = evenlySpaced (2000, 4321, 8);
    const auto track = drumsignal::renderTrack (40000, 48000.0, drumsignal::hitsAt (onsets, 0.4f));
    Harness reference;
    reference.run (track, 1);
    ASSERT_EQ (reference.accepted.size(), onsets.size());

    for (int blockSize : { 7, 64, 480, 1000, 8192 })
    {
        Harness h;
        h.run (track, blockSize);
        ASSERT_EQ (h.accepted.size(), reference.accepted.size()) << blockSize;

        for (size_t i = 0; i < h.accepted.size(); ++i)
        {
            EXPECT_EQ (h.accepted[i].onsetSample, reference.accepted[i].onsetSample) << blockSize;
            EXPECT_EQ (h.accepted[i].level, reference.accepted[i].level) << blockSize;
        }
    }
}

TEST (OnsetDetection, SilenceAndHitsFarBelowTheThresholdAreNeverAccepted)
{
    const auto onsets = evenlySpaced (3000, 9000, 5);

    for (float amplitude : { 0.0f, 0.001f, 0.02f })
    {
        Harness h;
        h.run (drumsignal::renderTrack (50000, 48000.0, drumsignal::hitsAt (onsets, amplitude)));
        EXPECT_TRUE (h.accepted.empty()) << amplitude;
        EXPECT_TRUE (h.detector->getCandidates().isEmpty());
    }

    Harness silent;
    silent.run (std::vector<float> (20000, 0.0f));
    EXPECT_TRUE (silent.decisions.empty());
}

// The front start a given-up tracker leaves behind is forgotten once it is older
// than the look-ahead (or the input turns quiet), so it cannot date a later hit.
TEST (OnsetDetection, StaleFrontStartExpiresAfterTheLookAhead)
{
    Harness h;
    const auto track = drumsignal::renderTrack (12000, 48000.0, drumsignal::hitsAt ({ 3000 }, 0.1f));
    // The tracker may follow the still rising hit up to its longest life for a slow attack.
    const auto givenUpBy = 3000 + h.detector->getRates().longestRisingFrontTracker + 100;
    h.run (std::vector<float> (track.begin(), track.begin() + givenUpBy), 1);
    ASSERT_EQ (h.count (DetectorDecisionPoint::candidateGivenUp), 1);
    const auto frontStart = h.detector->getPendingFrontStart();
    ASSERT_GE (frontStart, 3000);

    // Still kept at exactly one look-ahead of age, gone one sample later.
    h.run (std::vector<float> (track.begin() + givenUpBy, track.begin() + frontStart + h.latency + 1), 1);
    EXPECT_EQ (h.detector->getPendingFrontStart(), frontStart);
    h.run (std::vector<float> (1, 0.0f), 1);
    EXPECT_EQ (h.detector->getPendingFrontStart(), -1);
    EXPECT_FALSE (h.detector->getFrontTracker().frontTrackerActive);
}

// A hit whose trigger signal stays under the threshold starts the front tracker,
// which gives up (quiet or expired, a still rising one at the latest at the body hold)
// with the threshold gate failed and nothing accepted.
TEST (OnsetDetection, HitJustBelowThresholdIsGivenUpWithThresholdGateFailed)
{
    Harness h;
    h.run (drumsignal::renderTrack (20000, 48000.0, drumsignal::hitsAt ({ 3000, 12000 }, 0.1f)));

    EXPECT_TRUE (h.accepted.empty());
    ASSERT_GT (h.count (DetectorDecisionPoint::candidateStart), 0);
    EXPECT_EQ (h.count (DetectorDecisionPoint::candidateGivenUp), h.count (DetectorDecisionPoint::candidateStart));

    int64_t startedAt = -1;
    for (const auto& d : h.decisions)
    {
        if (d.point == DetectorDecisionPoint::candidateStart)
            startedAt = d.timingSample;

        if (d.point == DetectorDecisionPoint::candidateGivenUp)
        {
            EXPECT_FALSE (d.gates.threshold);
            EXPECT_LT (d.frontTrackerPeakSignal, h.settings.thresholdAmp);
            EXPECT_LE (d.timingSample - startedAt, h.detector->getRates().longestRisingFrontTracker + 1);
        }
    }
}

TEST (OnsetDetection, RetriggerTimeMergesCloseHits)
{
    struct Case { int secondOnsetMs; float retriggerMs; size_t expectedAccepted; };

    for (const auto& c : { Case { 10, 15.0f, 1 }, Case { 20, 15.0f, 2 }, Case { 100, 250.0f, 1 }, Case { 100, 80.0f, 2 } })
    {
        Harness h;
        h.setRetriggerMs (c.retriggerMs);
        // A soft hit, then a much louder one that stands out of its tail.
        const std::vector<int> onsets { 3000, 3000 + c.secondOnsetMs * 48 };
        auto hits = drumsignal::hitsAt (onsets, 0.9f);
        hits[0].amplitude = 0.2f;
        h.run (drumsignal::renderTrack (20000, 48000.0, hits));

        EXPECT_EQ (h.accepted.size(), c.expectedAccepted) << c.secondOnsetMs << " ms, retrigger " << c.retriggerMs;
        EXPECT_EQ (h.accepted.front().onsetSample, onsets.front());

        if (c.expectedAccepted == 1)
        {
            EXPECT_GE (h.count (DetectorDecisionPoint::rejected), 1);
        }
    }
}

// Right after a reset the look-ahead history is not yet full: the onset is the front
// tracker's own (where its front began, not where the novelty peaked a few samples on),
// and the hit is still handed on. A hit on the very first sample of playback is the case
// that matters most.
TEST (OnsetDetection, HitBeforeTheHistoryFillsUsesTheTrackerOnset)
{
    struct Case { const char* name; int onset; float attackMs; };

    for (const auto& c : { Case { "abrupt at 100", 100, 0.0f }, Case { "abrupt at 0", 0, 0.0f },
                           Case { "0.5 ms attack at 0", 0, 0.5f } })
    {
        Harness h;
        auto hits = drumsignal::hitsAt ({ c.onset }, 0.5f);
        hits[0].attackMs = c.attackMs;
        h.run (drumsignal::renderTrack (400, 48000.0, hits));

        ASSERT_EQ (h.accepted.size(), 1u) << c.name;
        EXPECT_GE (h.accepted[0].onsetSample, c.onset) << c.name;
        EXPECT_LE (h.accepted[0].onsetSample, c.onset + 2) << c.name;
        EXPECT_EQ (h.detector->getCandidates().size(), 1) << c.name;
    }
}

TEST (OnsetDetection, AcceptanceLeavesExactlyOneCandidateAndArmsTheHardHold)
{
    Harness h;
    const auto track = drumsignal::renderTrack (30000, 48000.0, drumsignal::hitsAt ({ 3000, 15000 }, 0.6f));
    std::vector<float> upToFirst (track.begin(), track.begin() + 3200);
    h.run (upToFirst, 1);

    ASSERT_EQ (h.accepted.size(), 1u);
    auto& ring = h.detector->getCandidates();
    ASSERT_EQ (ring.size(), 1);
    EXPECT_EQ (ring.oldest().sample, h.accepted[0].onsetSample);
    EXPECT_EQ (h.detector->getRefinedOnsetLevelSample(), h.accepted[0].onsetSample);
    EXPECT_EQ (h.detector->getRefinedOnsetLevel(), h.accepted[0].level);
    EXPECT_TRUE (h.detector->getOutputs().inHardHold || h.detector->getSamplesSinceAcceptedHit() >= 0);

    // The hard hold lasts the retrigger time, then the age marker returns to -1.
    std::vector<float> rest (track.begin() + 3200, track.begin() + 3200 + h.settings.retriggerSamples + 10);
    h.run (rest, 1);
    EXPECT_EQ (h.detector->getSamplesSinceAcceptedHit(), -1);
    EXPECT_FALSE (h.detector->getOutputs().inHardHold);

    // A candidate older than win(8 ms) + the history is pruned.
    h.run (std::vector<float> ((size_t) h.latency + 400, 0.0f), 1);
    EXPECT_TRUE (ring.isEmpty());
}

// The engine reset returns every marker: a detector that was stopped mid-hit
// and reset finds exactly what a fresh one finds.
TEST (OnsetDetection, ResetMidStreamBehavesLikeAFreshDetector)
{
    const auto onsets = evenlySpaced (3000, 6000, 5);
    const auto track = drumsignal::renderTrack (36000, 48000.0, drumsignal::hitsAt (onsets, 0.5f));
    Harness fresh;
    fresh.run (track);

    Harness reused;
    reused.run (std::vector<float> (track.begin(), track.begin() + 15100));   // stops right after the third hit
    ASSERT_FALSE (reused.accepted.empty());
    reused.accepted.clear();
    reused.prepare();
    reused.run (track);

    ASSERT_EQ (reused.accepted.size(), fresh.accepted.size());
    for (size_t i = 0; i < fresh.accepted.size(); ++i)
        EXPECT_EQ (reused.accepted[i].onsetSample, fresh.accepted[i].onsetSample);
}

TEST (OnsetCandidateRing, KeepsOrderDropsOldestAndRefusesRepeats)
{
    OnsetCandidateRing ring;
    EXPECT_EQ (ring.add (10, 0.5f, 0.1f), 0);
    EXPECT_EQ (ring.add (10, 0.5f, 0.1f), -1);   // not later than the last sample
    EXPECT_EQ (ring.add (9, 0.5f, 0.1f), -1);

    for (int i = 1; i < OnsetCandidateRing::capacity + 5; ++i)
        ring.add (10 + i, 0.5f, 0.1f);

    EXPECT_EQ (ring.size(), OnsetCandidateRing::capacity - 1);   // one slot stays free
    EXPECT_EQ (ring.oldest().sample, 10 + OnsetCandidateRing::capacity + 4 - (OnsetCandidateRing::capacity - 2));

    ring.prune (140, 50);
    EXPECT_EQ (ring.oldest().sample, 90);
    EXPECT_EQ (ring.size(), 142 - 90 + 1);

    OnsetCandidate taken;
    OnsetCandidateRing queue;
    queue.add (100, 0.4f, 0.0001f);   // too little evidence: skipped
    queue.add (150, 0.6f, 0.5f);
    queue.add (400, 0.7f, 0.5f);      // after now: the walk stops here
    EXPECT_TRUE (queue.takeFirstQueueable (200, 100, 0.00025f, taken));
    EXPECT_EQ (taken.sample, 150);
    EXPECT_FALSE (queue.takeFirstQueueable (200, 100, 0.00025f, taken));
    EXPECT_EQ (queue.size(), 1);
}
