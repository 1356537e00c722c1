/*
 * Carries per-sample detector values from the audio thread to the editor as display frames.
 * addSample folds each sample into running maxima; every 288th sample buildFrame joins them with
 * the pending hit and voice events, push clamps the result and appends it, and drain later copies
 * frames out on the consumer side. The two ring indices are the only coordination between the
 * threads: push publishes through the write index, and both sides move the read index by
 * compare-and-swap. updatePeakMeter is separate and raises a single atomic level.
 */
#include "DetectionDisplayRing.h"
#include <algorithm>
#include <cmath>
#include <type_traits>

static_assert (std::is_trivially_copyable_v<DisplayFrame>, "frames are copied word by word");

namespace
{
// A value that is not a number shows as 0.
float clampRange (float x, float low, float high) noexcept { return std::isnan (x) ? 0.0f : std::clamp (x, low, high); }
float clampDisplayUnit (float x) noexcept         { return clampRange (x, 0.0f, 1.0f); }
float clampSigned (float x) noexcept       { return clampRange (x, -1.0f, 1.0f); }
// Clamps before the cast, because a bare cast would wrap: -1 becomes 0 rather than 255, and 300
// becomes 255 rather than 44.
uint8_t toDisplayByte (int32_t x) noexcept { return (uint8_t) std::clamp (x, 0, 255); }
// The argument order matters: std::max returns its first argument when the comparison is false, so
// an x that is not a number leaves the running maximum unchanged.
float raise (float runningMax, float x) noexcept { return std::max (runningMax, x); }
} // namespace

DisplayFrame clampedForDisplay (const DisplayFrame& frame) noexcept
{
    auto f = frame;

    // A float field added to DisplayFrame must also be listed here or clamped below, otherwise
    // push stores it unbounded.
    for (auto* value : { &f.rawPeak, &f.triggerSignal, &f.pendingHitLevel, &f.displayEnvelope,
                         &f.detectorFollowerFast, &f.detectorFollowerSlow, &f.effectiveThreshold,
                         &f.thresholdAmp, &f.timingNovelty, &f.hitStrength, &f.hitVelocity,
                         &f.suppressorFastEnv, &f.suppressorBodyEnv })
        *value = clampDisplayUnit (*value);

    f.hitAgeFrames = clampRange (f.hitAgeFrames, 0.0f, 1024.0f);
    f.largestInputSample = clampSigned (f.largestInputSample);
    f.suppressedFrameMagnitude = clampSigned (f.suppressedFrameMagnitude);
    return f;
}

//==============================================================================
void DetectionDisplayRing::reset() noexcept
{
    // Equal indices alone make the ring empty; the old words stay in their slots until push
    // overwrites them.
    displayWriteIndex.store (0, std::memory_order_release);
    displayReadIndex.store (0, std::memory_order_release);
}

void DetectionDisplayRing::storeFrame (uint32_t index, const DisplayFrame& frame) noexcept
{
    // wordsPerFrame rounds the frame size up to whole words, so zeroing first gives any bytes past
    // the frame a defined value.
    uint32_t words[wordsPerFrame] {};
    std::memcpy (words, &frame, sizeof (DisplayFrame));

    // The mask works as a modulo because capacity is a power of two: index 4097 lands in slot 1.
    auto& slot = displayFrames[index & mask];
    for (size_t i = 0; i < wordsPerFrame; ++i)
        slot.words[i].store (words[i], std::memory_order_relaxed);
}

DisplayFrame DetectionDisplayRing::loadFrame (uint32_t index) const noexcept
{
    uint32_t words[wordsPerFrame];
    const auto& slot = displayFrames[index & mask];
    for (size_t i = 0; i < wordsPerFrame; ++i)
        words[i] = slot.words[i].load (std::memory_order_relaxed);

    // The words may mix two frames if push rewrote the slot meanwhile; drain finds that out
    // afterwards and discards the copy.
    DisplayFrame frame;
    std::memcpy (&frame, words, sizeof (DisplayFrame));
    return frame;
}

// At most 4095 frames stay unread, so the slot about to be written never holds one. With read 0
// and write 4095, the read index moves to 1, the frame goes to slot 4095 and the write index
// becomes 4096.
void DetectionDisplayRing::push (const DisplayFrame& frame) noexcept
{
    const auto write = displayWriteIndex.load (std::memory_order_relaxed);
    auto read = displayReadIndex.load (std::memory_order_acquire);

    // Full: drop the oldest frame. A failed exchange means the consumer has
    // just freed space, so nothing needs dropping.
    if (write - read >= (uint32_t) capacity - 1)
        displayReadIndex.compare_exchange_strong (read, read + 1,
                                                  std::memory_order_acq_rel, std::memory_order_acquire);

    // Orders the read-index move before the slot's rewrite, so a consumer that
    // sees any rewritten word also sees the moved read index when it re-checks.
    std::atomic_thread_fence (std::memory_order_release);
    storeFrame (write, clampedForDisplay (frame));
    // The release store comes last, so a consumer that sees the new index also sees the frame's
    // words.
    displayWriteIndex.store (write + 1, std::memory_order_release);
}

int DetectionDisplayRing::drain (DisplayFrame* destination, int maxFrames) noexcept
{
    // The read index is loaded before the write index, so the write index cannot appear to lag
    // behind it and the unsigned difference cannot underflow.
    auto read = displayReadIndex.load (std::memory_order_acquire);
    const auto write = displayWriteIndex.load (std::memory_order_acquire);
    // A negative maxFrames counts as 0; converted directly to unsigned it would become a huge
    // limit.
    const auto count = std::min (write - read, (uint32_t) std::max (0, maxFrames));

    if (count == 0)
        return 0;

    for (uint32_t i = 0; i < count; ++i)
        destination[i] = loadFrame (read + i);

    afterCopyBeforeRecheck();
    // Pairs with the release fence in push: if the copy picked up a rewritten word, the exchange
    // below sees the moved read index and fails.
    std::atomic_thread_fence (std::memory_order_acquire);

    // Frames before the current read index were dropped by the producer while
    // we copied, and their slots may have been rewritten: discard them.
    const auto end = read + count;
    uint32_t firstValid = 0;
    auto expected = read;

    // Success consumes the whole batch at once. A failure reloads expected with the producer's
    // index: with read 10, count 5 and the index now at 12, firstValid becomes 2, the retry moves
    // the index to 15, and frames 12 to 14 are returned. A spurious failure leaves expected
    // unchanged and simply retries.
    while (! displayReadIndex.compare_exchange_weak (expected, end, std::memory_order_acq_rel, std::memory_order_acquire))
    {
        firstValid = std::max (firstValid, expected - read);

        if (firstValid >= count)
            return 0;  // the producer dropped past everything we copied
    }

    // Closes the gap at the front so the caller finds the valid frames from destination[0]; a
    // forward move is correct for this overlap because the target starts before the source.
    if (firstValid > 0)
        std::move (destination + firstValid, destination + count, destination);

    return (int) (count - firstValid);
}

int DetectionDisplayRing::getNumReady() const noexcept
{
    const auto read = displayReadIndex.load (std::memory_order_acquire);
    const auto write = displayWriteIndex.load (std::memory_order_acquire);
    return (int) std::min (write - read, (uint32_t) capacity - 1);
}

//==============================================================================
void DisplayHitState::clearFrameEvents() noexcept
{
    displayHitFired = false;
    displayVoiceStarted = false;
    // -1 marks no start, since 0 is a valid timing sample that addSample accepts.
    displayVoiceStartSample = -1;
    displaySlotMask = 0;

    for (int s = 0; s < 4; ++s)
    {
        displaySlotLayers[s] = 0;
        displaySlotRoundRobins[s] = 0;
    }
}

//==============================================================================
void DisplayFrameAccumulator::reset() noexcept
{
    *this = DisplayFrameAccumulator();
}

bool DisplayFrameAccumulator::addSample (const DisplaySample& sample,
                                         DisplayHitState& hitState,
                                         int64_t currentTimingSample,
                                         float blockThresholdAmp,
                                         DetectionDisplayRing& ring) noexcept
{
    auto& m = maxima;
    m.rawPeak = raise (m.rawPeak, sample.rawPeak);
    m.triggerSignal = raise (m.triggerSignal, sample.triggerSignal);
    m.pendingHitLevel = raise (m.pendingHitLevel, sample.pendingHitLevel);
    m.displayEnvelope = raise (m.displayEnvelope, sample.displayEnvelope);
    m.detectorFollowerFast = raise (m.detectorFollowerFast, sample.detectorFollowerFast);
    m.detectorFollowerSlow = raise (m.detectorFollowerSlow, sample.detectorFollowerSlow);
    m.effectiveThreshold = raise (m.effectiveThreshold, sample.effectiveThreshold);
    // Scaled and clamped before the maximum is taken, so a novelty of 3 shows as 0.5 and 6 or more
    // as 1.
    m.timingNovelty = raise (m.timingNovelty, clampDisplayUnit (sample.normalizedTimingNovelty / 6.0f));
    m.suppressedFrameMagnitude = raise (m.suppressedFrameMagnitude, sample.suppressedFrameMagnitude);
    m.suppressorFastEnv = raise (m.suppressorFastEnv, sample.suppressorFastEnv);
    m.suppressorBodyEnv = raise (m.suppressorBodyEnv, sample.suppressorBodyEnv);

    // Compares magnitudes but keeps the signed sample, so -0.8 wins over 0.5 and is shown as -0.8.
    if (std::abs (sample.inputSample) > largestInputMagnitude)
    {
        largestInputMagnitude = std::abs (sample.inputSample);
        m.largestInputSample = sample.inputSample;
    }

    // The flag stays set until the frame completes, so this runs for each remaining sample.
    // Keeping the minimum preserves the first start even when a later voice overwrites
    // displayVoiceStartSample.
    if (hitState.displayVoiceStarted)
    {
        voiceInFrame = true;
        const auto start = hitState.displayVoiceStartSample;

        if (start >= 0 && (earliestStartSample < 0 || start < earliestStartSample))
            earliestStartSample = start;
    }

    if (++sampleCount < samplesPerFrame)
        return false;

    // The frame must be built before the two resets, which wipe the maxima and events it reads.
    // The threshold and timing sample are those of the completing sample.
    ring.push (buildFrame (hitState, currentTimingSample, blockThresholdAmp));
    reset();
    hitState.clearFrameEvents();
    return true;
}

DisplayFrame DisplayFrameAccumulator::buildFrame (const DisplayHitState& hitState,
                                                  int64_t currentTimingSample,
                                                  float blockThresholdAmp) const noexcept
{
    auto frame = maxima;
    frame.thresholdAmp = blockThresholdAmp;
    frame.voiceInFrame = voiceInFrame;
    frame.hitStrength = hitState.displayHitStrength;
    frame.hitVelocity = hitState.displayHitVelocity;
    frame.hitFired = hitState.displayHitFired;
    frame.voiceStarted = hitState.displayVoiceStarted;
    // A start 144 samples before the frame's end gives 144 / 288 = 0.5. A start later than the
    // current timing sample, or an unknown one, gives 0.
    frame.hitAgeFrames = (voiceInFrame && earliestStartSample >= 0)
                             ? (float) std::max<int64_t> (0, currentTimingSample - earliestStartSample) / (float) samplesPerFrame
                             : 0.0f;
    frame.layer = toDisplayByte (hitState.displayLayer);
    frame.roundRobin = toDisplayByte (hitState.displayRoundRobin);
    frame.slotMask = hitState.displaySlotMask;

    for (int s = 0; s < 4; ++s)
    {
        frame.slotLayers[s] = toDisplayByte (hitState.displaySlotLayers[s]);
        frame.slotRoundRobins[s] = toDisplayByte (hitState.displaySlotRoundRobins[s]);
    }

    return frame;
}

//==============================================================================
void updatePeakMeter (std::atomic<float>& meter, float value) noexcept
{
    if (! std::isfinite (value))
        return;

    const auto v = std::clamp (value, 0.0f, maxMeterLevel);
    auto current = meter.load (std::memory_order_relaxed);

    // A failed exchange reloads current, so the loop ends once the meter already holds v or more.
    // If the editor has just taken the meter and left 0, the retry stores v for its next reading.
    while (v > current && ! meter.compare_exchange_weak (current, v, std::memory_order_relaxed))
    {
    }
}
