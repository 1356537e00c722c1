/*
 * Turns the current frame's sample counters and the processor's history state into clocks, which
 * are passed to the pending-hit queue along with the detector's onset candidates. The queue asks
 * for levels through a callback into the detector's peakAround. pendingHits carries the state from
 * frame to frame: a refused hit arms a retry there, and the per-sample stage later works through
 * the same queue. That stage runs once per frame, and its result drives the display and the
 * detector's refined onset level.
 */
#include "PluginProcessor.h"

// The processor's pending-hit stages: queuing an accepted onset, the retry of a
// refused one, and the per-sample stage that raises waiting levels and fires or
// drops the hit that falls due.

DetectorClock NewProjectAudioProcessor::makePendingClock (const SampleFrame& frame) const noexcept
{
    DetectorClock clock;
    clock.timingSample = frame.timingSample;
    clock.streamSample = frame.streamSample;
    clock.hostSample = frame.hostSample;
    // Between runDryDelay and advanceHistoryPosition this is the ring slot that holds the current
    // frame, so steps back in time count from here.
    clock.writePosition = historyWritePosition;
    clock.latency = latencySamples;
    clock.validSamples = historyValidSamples;
    return clock;
}

kestorpad::PendingHitQueue::Clock NewProjectAudioProcessor::makeQueueClock (const BlockContext& block, const SampleFrame& frame) const noexcept
{
    kestorpad::PendingHitQueue::Clock clock;
    clock.now = frame.timingSample;
    clock.streamNow = frame.streamSample;
    clock.hostNow = frame.hostSample;
    clock.latencySamples = latencySamples;
    clock.historyValidSamples = historyValidSamples;
    // Relaxed is enough: the counter is advanced at the start of processBlock, on the thread that
    // reads it here.
    clock.blockCounter = blockCounter.load (std::memory_order_relaxed);
    clock.linkCheckActive = block.linkCheckActive;
    return clock;
}

bool NewProjectAudioProcessor::queuePendingHit (const BlockContext& block, const SampleFrame& frame, int32_t linkSerial) noexcept
{
    const auto detectorClock = makePendingClock (frame);
    // The callback borrows detectorClock by reference, so it is valid only during this call.
    return pendingHits.queueFromCandidates (detector.getCandidates(), makeQueueClock (block, frame), linkSerial,
                                            [this, &detectorClock] (int back, float level)
                                            { return detector.peakAround (back, level, detectorClock); });
}

void NewProjectAudioProcessor::queueAcceptedHit (const BlockContext& block, const SampleFrame& frame, int32_t linkSerial) noexcept
{
    // With nothing loaded an accepted hit is only published for linking.
    if (! block.anyLoaded)
        return;
    // A refusal is not final: the retry is armed with the look-ahead length, or with 1 if that
    // were smaller, and retryPendingHitQueue takes it from there.
    if (! queuePendingHit (block, frame, linkSerial))
        pendingHits.armRetry (std::max (1, latencySamples));
}

void NewProjectAudioProcessor::retryPendingHitQueue (const BlockContext& block, const SampleFrame& frame) noexcept
{
    if (! pendingHits.isRetryPending())
        return;

    const auto detectorClock = makePendingClock (frame);
    pendingHits.runRetry (detector.getCandidates(), makeQueueClock (block, frame), [this, &detectorClock] (int back, float level)
                          { return detector.peakAround (back, level, detectorClock); });
}

void NewProjectAudioProcessor::runPendingHitStage (const BlockContext& block, SampleFrame& frame) noexcept
{
    // The stage reaches the instance link only through these three calls.
    struct Link
    {
        NewProjectAudioProcessor& owner;
        void raiseLinkedHitVelocity (int32_t serial, float level) noexcept { owner.raiseLinkedHitVelocity (serial, level); }
        bool isMaskedByLinkedHit (int64_t hostOnset, float level) noexcept { return owner.isMaskedByLinkedHit (hostOnset, level); }
        void updateLinkedHitFlags (int32_t serial, int set, int clear) noexcept { owner.updateLinkedHitFlags (serial, set, clear); }
    } link { *this };

    // The stage runs once per frame, so the cooldown counts in samples.
    advanceLinkPublishCooldown();

    // The slot controls go in as a callable, so they are read when the stage calls for them and
    // not in advance for each sample.
    const auto result = kestorpad::runPendingStage (pendingHits, hitFiring, link, block.layerSets, block.anyLoaded,
                                                    [this] { return readSlotControls(); }, detector.getOutputs().rawInputPeak,
                                                    frame.streamSample, frame.timingSample,
                                                    blockCounter.load (std::memory_order_relaxed));
    frame.display.pendingHitLevel = result.displayPendingHitLevel;

    if (result.fired.fired)
    {
        showFiredHit (result.fired, frame.timingSample);
        // The refined level belongs to the hit that has just fired; clearing it keeps it from
        // carrying over to the next onset.
        detector.clearRefinedOnsetLevel();
    }
}
