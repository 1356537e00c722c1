#pragma once
#include "dating/DatingRule.h"
#include <algorithm>
#include <cstdint>

/** The detector's marks of the fronts and hits it has seen: where the pending front began, what
    the trigger signal did since (weak sound, rise out of it, run over the threshold), the last
    tracker given up, the last accepted hit and its dated onset. Samples are timing samples, -1 for
    none. The per-sample updates live here; the decisions that set a front start or a hit write
    the fields directly. */
struct FrontHistory
{
    int64_t pendingFrontStart = -1;
    int64_t bodyReopenSample = -1;        // the latest reopen for a soft hit's body rising out of a tail
    int64_t bodyReopenAttackStart = -1;   // where that hit's attack began to rise in the high-passed input
    int64_t bodyReopenAttackRise = -1;    // and where it last rose
    int64_t lastWeakTriggerSample = -1;   // the latest sample whose trigger signal stayed at a weak sound's level
    float frontTriggerPeak = 0.0f;             // the trigger signal's peak since the pending front start
    float frontTriggerPeakBeforeJump = 0.0f;   // that peak at lastWeakTriggerSample
    float triggerPeakSinceWeak = 0.0f;         // the trigger signal's peak since lastWeakTriggerSample
    int64_t firstRiseFromWeakSample = -1;      // the first sample since the pending front start above a weak sound's level
    int64_t lastGiveUpSample = -1;           // where the last tracker gave up, while none has started since
    int64_t triggerOverThresholdSince = -1;  // the first sample of the trigger signal's current run over the threshold
    int64_t lastAcceptedOnset = -1;
    int64_t lastAcceptedPeakSample = -1;  // where the accepted hit's tracker saw its largest novelty, when its attack belongs to that front; else -1
    int64_t previousRefinedOnset = -1;
    DatingRule lastDatingRule = DatingRule::none;
    float refinedOnsetLevel = 0.0f;
    int64_t refinedOnsetLevelSample = -1;
    int32_t acceptHoldoffSamples = 0;
    int32_t samplesSinceAcceptedHit = -1;

    /** Ages the last accepted hit by a sample; returns whether the hit's hard hold still runs.
        The age is forgotten once the hold is over. */
    bool advanceHitAge (int retriggerSamples) noexcept
    {
        if (samplesSinceAcceptedHit >= 0)
            ++samplesSinceAcceptedHit;

        if (acceptHoldoffSamples > 0)
            --acceptHoldoffSamples;

        const auto inHardHold = samplesSinceAcceptedHit >= 0 && samplesSinceAcceptedHit < retriggerSamples;

        if (samplesSinceAcceptedHit >= retriggerSamples)
            samplesSinceAcceptedHit = -1;

        return inHardHold;
    }

    /** Follows the trigger signal of this sample, after any new front start: its peak since the
        front start, the latest weak sample, its peak since then and the first rise out of weak sound. */
    void followTrigger (int64_t now, float triggerSignal, bool weakTrigger) noexcept
    {
        frontTriggerPeak = pendingFrontStart == now ? triggerSignal : std::max (frontTriggerPeak, triggerSignal);

        if (weakTrigger)
        {
            lastWeakTriggerSample = now;
            frontTriggerPeakBeforeJump = frontTriggerPeak;
        }

        triggerPeakSinceWeak = weakTrigger ? triggerSignal : std::max (triggerPeakSinceWeak, triggerSignal);

        if (pendingFrontStart == now || (firstRiseFromWeakSample < 0 && ! weakTrigger))
            firstRiseFromWeakSample = weakTrigger ? -1 : now;
    }

    /** Follows the trigger signal's current run over the threshold. */
    void followThresholdRun (int64_t now, bool overThreshold) noexcept
    {
        if (! overThreshold)
            triggerOverThresholdSince = -1;
        else if (triggerOverThresholdSince < 0)
            triggerOverThresholdSince = now;
    }
};
