#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

/** One record of the detection display: the maxima and events of 288
    consecutive samples. A default frame is all zeros. Ranges are enforced by
    DetectionDisplayRing::push (floats) and DisplayFrameAccumulator (bytes). */
struct DisplayFrame
{
    float rawPeak = 0.0f;               // 0..1
    float triggerSignal = 0.0f;         // 0..1
    float pendingHitLevel = 0.0f;       // 0..1, peak level of the head pending hit
    float displayEnvelope = 0.0f;       // 0..1
    float detectorFollowerFast = 0.0f;  // 0..1
    float detectorFollowerSlow = 0.0f;  // 0..1
    float effectiveThreshold = 0.0f;    // 0..1
    float thresholdAmp = 0.0f;          // 0..1, of the block in which the frame completed
    float timingNovelty = 0.0f;         // 0..1, normalizedTimingNovelty / 6
    bool voiceInFrame = false;          // a voice start was pending display during the frame
    float hitStrength = 0.0f;           // 0..1, strength of the last fired hit
    float hitVelocity = 0.0f;           // 0..1, smoothed strength of the last fired hit
    bool hitFired = false;              // a hit started voices since the previous frame
    bool voiceStarted = false;          // any voice (hit or preview) started since the previous frame
    float hitAgeFrames = 0.0f;          // 0..1024, frames since the earliest voice start
    uint8_t layer = 0;
    uint8_t roundRobin = 0;
    uint8_t slotMask = 0;               // bit s: slot s started a voice
    uint8_t slotLayers[4] {};
    uint8_t slotRoundRobins[4] {};
    float largestInputSample = 0.0f;        // -1..1, sign kept
    float suppressedFrameMagnitude = 0.0f;  // 0..1
    float suppressorFastEnv = 0.0f;         // 0..1
    float suppressorBodyEnv = 0.0f;         // 0..1
};

/** The frame with every float clamped to its display range. */
DisplayFrame clampedForDisplay (const DisplayFrame& frame) noexcept;

/** Ring of 4096 display frames from the audio thread (single producer) to the
    editor's timer (single consumer). Neither side locks, waits or allocates.

    When the ring is full the producer drops the oldest unread frame, so a
    stalled editor always finds the newest 4095 frames. Both sides move the
    read index by compare-and-swap; the consumer re-checks the read index after
    copying and discards every copied frame the producer may have been
    rewriting meanwhile. Frames are stored as relaxed atomic words so that such
    an overlap is a detected, discarded copy rather than a data race.

    Both indices count frames without wrapping (only their low bits address a
    slot), so a consumer held off the processor while the producer laps the
    ring still sees how far the read index moved. */
class DetectionDisplayRing
{
public:
    static constexpr int capacity = 4096;
    static constexpr int maxFramesPerDrain = 512;

    /** Empties the ring. Called by prepareToPlay while no block runs. */
    void reset() noexcept;

    /** Audio thread: clamps the frame's floats and appends it, dropping the
        oldest unread frame when the ring is full. */
    void push (const DisplayFrame& frame) noexcept;

    /** Message thread: copies up to maxFrames of the oldest unread frames, in
        order, into destination and consumes them. Returns how many were copied. */
    int drain (DisplayFrame* destination, int maxFrames = maxFramesPerDrain) noexcept;

    /** Frames waiting to be drained (a snapshot). */
    int getNumReady() const noexcept;

    std::atomic<uint32_t> displayReadIndex { 0 };   // frames consumed or dropped so far
    std::atomic<uint32_t> displayWriteIndex { 0 };  // frames pushed so far

    DetectionDisplayRing() = default;
    virtual ~DetectionDisplayRing() = default;

protected:
    /** Runs in drain between copying and re-checking; a test overrides it to
        let the producer overtake the consumer at exactly that point. */
    virtual void afterCopyBeforeRecheck() noexcept {}

private:
    static constexpr uint32_t mask = capacity - 1;
    static constexpr size_t wordsPerFrame = (sizeof (DisplayFrame) + 3) / 4;

    struct Slot
    {
        std::array<std::atomic<uint32_t>, wordsPerFrame> words {};
    };

    void storeFrame (uint32_t index, const DisplayFrame& frame) noexcept;
    DisplayFrame loadFrame (uint32_t index) const noexcept;

    std::array<Slot, capacity> displayFrames {};
};

/** Per-sample detector values that feed the display frame being built. */
struct DisplaySample
{
    float rawPeak = 0.0f;
    float triggerSignal = 0.0f;
    float pendingHitLevel = 0.0f;       // displayPendingHitLevel, 0 while no hit is pending
    float displayEnvelope = 0.0f;
    float detectorFollowerFast = 0.0f;
    float detectorFollowerSlow = 0.0f;
    float effectiveThreshold = 0.0f;    // min (thresholdAmp * (1 + 0.85 * (1 - s)^2), 1)
    float normalizedTimingNovelty = 0.0f;  // shown as clamp (value / 6, 0, 1)
    float inputSample = 0.0f;           // gain-applied input sample of largest magnitude over channels, signed
    float suppressedFrameMagnitude = 0.0f;
    float suppressorFastEnv = 0.0f;
    float suppressorBodyEnv = 0.0f;
};

/** Hit and voice events waiting to be shown; written by hit firing and voice
    starts, read and partly cleared when a display frame completes. */
struct DisplayHitState
{
    float displayHitStrength = 0.0f;
    float displayHitVelocity = 0.0f;
    bool displayHitFired = false;
    bool displayVoiceStarted = false;
    int64_t displayVoiceStartSample = -1;  // timing sample, -1 none
    int32_t displayLayer = 0;
    int32_t displayRoundRobin = 0;
    uint8_t displaySlotMask = 0;
    int32_t displaySlotLayers[4] {};
    int32_t displaySlotRoundRobins[4] {};

    /** Back to the initial state (prepareToPlay and engine reset). */
    void reset() noexcept { *this = DisplayHitState(); }

    /** Clears the per-frame events once a frame showed them; strength,
        velocity, layer and round robin stay until the next hit or voice. */
    void clearFrameEvents() noexcept;
};

/** Builds one display frame per 288 samples from per-sample detector values;
    the partial frame persists across blocks. Audio thread only. */
class DisplayFrameAccumulator
{
public:
    static constexpr int samplesPerFrame = 288;

    /** Back to an empty frame (prepareToPlay and engine reset). */
    void reset() noexcept;

    /** Folds one sample in; when the frame completes, pushes it to ring,
        clears the frame events of hitState and returns true. */
    bool addSample (const DisplaySample& sample,
                    DisplayHitState& hitState,
                    int64_t currentTimingSample,
                    float blockThresholdAmp,
                    DetectionDisplayRing& ring) noexcept;

    int getSampleCount() const noexcept { return sampleCount; }

private:
    DisplayFrame buildFrame (const DisplayHitState& hitState, int64_t currentTimingSample, float blockThresholdAmp) const noexcept;

    int32_t sampleCount = 0;
    DisplayFrame maxima;                // running maxima of the accumulated float fields
    float largestInputMagnitude = 0.0f;
    bool voiceInFrame = false;
    int64_t earliestStartSample = -1;
};

/** +12 dB as a linear gain: the highest value a peak meter shows. */
constexpr float maxMeterLevel = 3.9810717f;

/** Audio thread: raises the meter to value (clamped to 0..+12 dB); non-finite
    values are ignored. The editor takes the meter by exchange with 0. */
void updatePeakMeter (std::atomic<float>& meter, float value) noexcept;
