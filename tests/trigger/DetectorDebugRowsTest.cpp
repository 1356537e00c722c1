/*
 * Runs rendered drum hits through the detector harness and checks the debug row recorded with each
 * kind of decision. The harness keeps decisions and rows in parallel, so a decision's index also
 * finds its row. One test follows a clean hit from candidate start to acceptance and compares the
 * settings copied into the row; the other covers a hit refused during the hold and one too soft to
 * pass the threshold.
 */
#include <gtest/gtest.h>
#include "DetectorHarness.h"
#include "DrumSignal.h"

using namespace detectortest;

namespace
{
// Returns the row of the first decision of this kind, or null if there was none, so callers assert
// before reading it. The pointer refers into h.rows and is valid only while the harness lives and
// that vector is unchanged.
const DebugSignalRow* firstRow (const Harness& h, DetectorDecisionPoint point)
{
    for (size_t i = 0; i < h.decisions.size(); ++i)
        if (h.decisions[i].point == point)
            return &h.rows[i];
    return nullptr;
}
} // namespace

TEST (DetectorDebugRows, CarryTheBlockSettingsAndTheDecisionFlags)
{
    Harness h;
    h.settings.detail = 0.5f;
    h.settings.blockCounter = 17;
    h.run (drumsignal::renderTrack (20000, 48000.0, drumsignal::hitsAt ({ 3000 }, 0.6f)));

    const auto* start = firstRow (h, DetectorDecisionPoint::candidateStart);
    const auto* accepted = firstRow (h, DetectorDecisionPoint::accepted);
    ASSERT_NE (start, nullptr);
    ASSERT_NE (accepted, nullptr);

    EXPECT_EQ (start->candidateStart, 1);
    EXPECT_EQ (start->frontTrackerActive, 1);
    EXPECT_EQ (start->candidateRejected + start->accepted, 0);
    // At the start of a candidate no gate has passed yet; the accepted row further down has all
    // four set.
    EXPECT_EQ (start->thresholdGatePassed + start->noveltyGatePassed + start->frontGatePassed + start->bandGatePassed, 0);

    EXPECT_EQ (accepted->accepted, 1);
    EXPECT_EQ (accepted->candidateStart + accepted->candidateRejected, 0);
    EXPECT_EQ (accepted->thresholdGatePassed + accepted->noveltyGatePassed + accepted->frontGatePassed + accepted->bandGatePassed, 4);
    EXPECT_EQ (accepted->frontTrackerActive, 0);   // the ready tracker is already idle
    // -1 means no earlier hit was accepted: the row does not count the hit it reports.
    EXPECT_EQ (accepted->samplesSinceAcceptedHit, -1);
    EXPECT_EQ (start->datingRule, (uint8_t) DatingRule::none);
    EXPECT_EQ (accepted->datingRule, (uint8_t) h.detector->getLastDatingRule());   // the one hit's rule
    EXPECT_GE (accepted->datingRule, (uint8_t) DatingRule::searchPoint);            // dated by a confirmed search
    EXPECT_EQ (accepted->inHardHold, 0);
    EXPECT_NE (accepted->detectorBandMask | accepted->detectorStrongBandMask, 0);

    EXPECT_EQ (accepted->block, 17u);
    // Subtracting the start of the rows gives the row's index, which picks the matching decision.
    EXPECT_EQ (accepted->timingSample, h.decisions[(size_t) (accepted - h.rows.data())].timingSample);
    EXPECT_FLOAT_EQ (accepted->sampleRate, 48000.0f);
    EXPECT_FLOAT_EQ (accepted->detailPercent, 50.0f);
    EXPECT_FLOAT_EQ (accepted->thresholdDb, -19.0f);
    EXPECT_FLOAT_EQ (accepted->thresholdAmp, h.settings.thresholdAmp);
    EXPECT_FLOAT_EQ (accepted->sensitivity, h.settings.sensitivity);
    EXPECT_FLOAT_EQ (accepted->holdMs, 15.0f);
    EXPECT_FLOAT_EQ (accepted->bodyHoldMs, 13.5f);
    EXPECT_FLOAT_EQ (accepted->inputHpfHz, 58.0f);
    EXPECT_FLOAT_EQ (accepted->inputLpfHz, 20000.0f);
    EXPECT_GT (accepted->triggerSignal, h.settings.thresholdAmp);
    EXPECT_GT (accepted->rawInputPeak, 0.0f);
}

TEST (DetectorDebugRows, RejectionInTheHardHoldAndGiveUpBelowThreshold)
{
    Harness retrigger;
    retrigger.setRetriggerMs (250.0f);
    // The second hit comes 100 * 48 = 4800 samples, or 100 ms, after the first and so well inside
    // the 250 ms retrigger time. It is also much louder, 0.9 against 0.2, yet must still be
    // refused.
    auto hits = drumsignal::hitsAt ({ 3000, 3000 + 100 * 48 }, 0.9f);
    hits[0].amplitude = 0.2f;
    retrigger.run (drumsignal::renderTrack (20000, 48000.0, hits));

    const auto* rejected = firstRow (retrigger, DetectorDecisionPoint::rejected);
    ASSERT_NE (rejected, nullptr);
    EXPECT_EQ (rejected->candidateRejected, 1);
    EXPECT_EQ (rejected->accepted, 0);
    EXPECT_EQ (rejected->inHardHold, 1);
    EXPECT_GE (rejected->samplesSinceAcceptedHit, 0);
    EXPECT_EQ (rejected->thresholdGatePassed, 1);   // a ready record always passes its own gates

    Harness soft;
    // At amplitude 0.1 the hit is enough to start a candidate but not to pass the threshold gate.
    soft.run (drumsignal::renderTrack (20000, 48000.0, drumsignal::hitsAt ({ 3000 }, 0.1f)));
    const auto* givenUp = firstRow (soft, DetectorDecisionPoint::candidateGivenUp);
    ASSERT_NE (givenUp, nullptr);
    // Giving up sets the same flag as a refusal; in these two cases the threshold gate tells them
    // apart, 1 for the refused hit and 0 here.
    EXPECT_EQ (givenUp->candidateRejected, 1);
    EXPECT_EQ (givenUp->thresholdGatePassed, 0);
    EXPECT_EQ (givenUp->frontTrackerActive, 1);   // taken before the tracker is cleared
}
