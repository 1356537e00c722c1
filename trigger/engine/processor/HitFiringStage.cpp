/*
 * Drives the hit-firing engine and records what it plays for the display. Block parameters are
 * packed for HitFiring, a waiting preview may start a voice, and each wet chunk is cleared, opened
 * for the voices and later finished. resetPlaybackState only leaves requests, while the other
 * resets change voices, queue or counters directly and so must not overlap with rendering. Voice
 * starts and fired hits gather in displayHitState.
 */
#include "PluginProcessor.h"

// The processor's hit-firing and voice stages: preparation, resets, the cell
// preview, the round-robin clock, the wet rendering and the display events of
// fired hits and started voices. The work itself lives in kestorpad::HitFiring.

void NewProjectAudioProcessor::resetPlaybackState() noexcept
{
    // Only requests: the audio thread owns the counters and voices and performs
    // both resets at its next block start, so nothing here races with it.
    hitFiring.requestRoundRobinReset();
    // A preview still waiting is dropped, so it does not start after the reset.
    previewCellRequest.cancel();
    voiceResetRequested.store (true, std::memory_order_release);
}

void NewProjectAudioProcessor::preparePlaybackState (juce::uint32 roundRobinSeed) noexcept
{
    hitFiring.prepare (roundRobinSeed);
    // The queue and its retry are cleared together, so no retry stays armed for hits that are
    // gone.
    pendingHits.clear();
    pendingHits.disarmRetry();
    displayHitState.reset();
}

void NewProjectAudioProcessor::resetPlaybackOnEngineReset() noexcept
{
    hitFiring.voices.reset();
    hitFiring.resetHitState();
    pendingHits.clear();
    pendingHits.disarmRetry();

    // The choice is stored as a float index, hence the rounding. In the other two modes the round
    // robin is not reset here. The parameters must already be bound.
    if (juce::roundToInt (parameters.rrReset->load (std::memory_order_relaxed)) == kestorpad::RoundRobinSelector::resetHostTransport)
        hitFiring.roundRobin.reset();

    hitFiring.roundRobin.noteVoiceStarted();   // the idle clock starts over either way
}

// Touches the voices alone; pending hits, hit state and round robin carry on.
void NewProjectAudioProcessor::resetVoices() noexcept
{
    hitFiring.voices.reset();
}

void NewProjectAudioProcessor::beginHitFiringBlock (const BlockContext& block) noexcept
{
    hitFiring.beginBlock (kestorpad::HitFiring::makeBlockParameters (block.leveling, block.velocityCurve, (float) block.rrMode,
                                                                     (float) block.rrReset, block.phaseInvert ? 1.0f : 0.0f,
                                                                     block.sampleRate));
}

// Each value is loaded on its own, so a change made meanwhile can show up in part, such as a new
// range start with the old end.
kestorpad::SlotControls NewProjectAudioProcessor::readSlotControls() const noexcept
{
    kestorpad::SlotControls controls;
    for (size_t s = 0; s < controls.size(); ++s)
    {
        controls[s].rangeStart = velocityRangeStart[s].load (std::memory_order_relaxed);
        controls[s].rangeEnd = velocityRangeEnd[s].load (std::memory_order_relaxed);
        controls[s].muted = slotMuted[s].load (std::memory_order_relaxed);
    }
    return controls;
}

void NewProjectAudioProcessor::playRequestedCellPreview (const BlockContext& block) noexcept
{
    kestorpad::CellPreviewRequest::Cell cell;
    if (! previewCellRequest.take (cell))
        return;

    // The slot indexes the controls below, so it is forced into range; layer and sample index are
    // passed on as requested.
    const auto slot = juce::jlimit (0, numSlots - 1, cell.slot);
    kestorpad::VoicePool::Started started;
    // A preview is shown as a voice start only; the hit strength, velocity and fired flag stay
    // untouched.
    if (hitFiring.playCellPreview (block.layerSets, slot, cell.layer, cell.sampleIndex, readSlotControls()[(size_t) slot], started))
        showVoiceStart (slot, started, timingSampleCounter);
}

void NewProjectAudioProcessor::advanceRoundRobinTimeout (const BlockContext&) noexcept
{
    hitFiring.tickRoundRobinClock();
}

void NewProjectAudioProcessor::beginWetChunk (const BlockContext& block, int firstIndex) noexcept
{
    // The last chunk may be shorter than the capacity. Clearing happens even with nothing loaded,
    // so the wet signal is then silence and not the previous chunk.
    mixChunk.clearWet (std::min (MixChunk::capacity, block.numSamples - firstIndex));

    if (block.anyLoaded)
        hitFiring.beginVoiceSpan (block.layerSets, mixChunk.wet[0].data(), mixChunk.wet[1].data());
}

void NewProjectAudioProcessor::renderVoices (const BlockContext& block, int lastIndex) noexcept
{
    // Uses the same condition as beginWetChunk, so a span is finished only if one was opened.
    // lastIndex is inclusive: offset 9 in the chunk means 10 samples.
    if (block.anyLoaded)
        hitFiring.voices.finishSpan (MixChunk::offsetOf (lastIndex) + 1);
}

void NewProjectAudioProcessor::showVoiceStart (int slot, const kestorpad::VoicePool::Started& started, juce::int64 timingSample) noexcept
{
    auto& d = displayHitState;
    d.displayVoiceStarted = true;
    d.displayVoiceStartSample = timingSample;
    d.displayLayer = started.layer;
    d.displayRoundRobin = started.roundRobin;
    // Slots add up in the mask: starts in slots 0 and 2 give 1 | 4 = 5. The single layer and
    // round-robin fields keep just the latest start.
    d.displaySlotMask = (uint8_t) (d.displaySlotMask | (1u << slot));
    d.displaySlotLayers[slot] = started.layer;
    d.displaySlotRoundRobins[slot] = started.roundRobin;
}

void NewProjectAudioProcessor::showFiredHit (const kestorpad::FiredHit& fired, juce::int64 timingSample) noexcept
{
    for (int s = 0; s < numSlots; ++s)
        if ((fired.slotMask & (1u << s)) != 0)
            showVoiceStart (s, { fired.slotLayers[(size_t) s], fired.slotRoundRobins[(size_t) s] }, timingSample);

    // Must follow the loop, which wrote per-slot values into the shared fields: the hit's own
    // layer, round robin and onset replace them. With an empty slot mask the hit still counts as
    // fired, but no voice start is marked.
    auto& d = displayHitState;
    d.displayLayer = fired.layer;
    d.displayRoundRobin = fired.roundRobin;
    d.displayVoiceStartSample = fired.onsetSample;
    d.displayHitStrength = fired.hitStrength;
    d.displayHitVelocity = fired.hitVelocity;
    d.displayHitFired = true;
}
