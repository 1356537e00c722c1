#pragma once
#include "HitFiringLayerMap.h"
#include "HitFiringRoundRobin.h"
#include "PendingHit.h"
#include "VoicePool.h"
#include <array>
#include <atomic>

namespace kestorpad
{
/** Per-slot controls the editor writes; read whole at each hit. */
struct SlotControl
{
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    bool muted = false;
};
using SlotControls = std::array<SlotControl, 4>;

/** What a fired hit reports to the detection display. */
struct FiredHit
{
    bool fired = false;
    int64_t onsetSample = -1;
    int layer = 0;               // of the first voice started
    int roundRobin = 0;
    float gain = 0.0f;
    float hitStrength = 0.0f;    // clamp(peakLevel, 0, 1)
    float hitVelocity = 0.0f;    // clamp(smoothed strength, 0, 1)
    uint32_t slotMask = 0;       // slots that started a voice
    std::array<int, 4> slotLayers {};
    std::array<int, 4> slotRoundRobins {};
};

/** Turns a due hit into voices: retrigger order, strength smoothing, leveling,
    velocity curve, per-slot layer mapping and round robin; also plays cell
    previews and renders the voices. Audio thread only. */
class HitFiring
{
public:
    /** Parameter values read once per block. */
    struct BlockParameters
    {
        float leveling = 0.0f;          // 0..1
        float velocityCurve = 0.0f;     // -1..1
        RoundRobinSelector::Mode roundRobinMode = RoundRobinSelector::cycle;
        int roundRobinReset = 0;        // "rrReset" rounded
        bool phaseInvert = false;
        int timeoutSamples = 1;         // max(1, round(rate * 0.45))
    };

    static BlockParameters makeBlockParameters (float leveling, float velocityCurve, float rrMode,
                                                float rrReset, float phaseInvert, double sampleRate) noexcept;

    /** Block start: takes the block's parameters and performs a round-robin reset
        another thread asked for, so the counters are only touched here. */
    void beginBlock (const BlockParameters& p) noexcept;

    /** Any thread: the next block starts the round robins afresh. */
    void requestRoundRobinReset() noexcept { roundRobinResetRequested.store (true, std::memory_order_release); }

    /** Strength smoothing, last hit and last fired onset back to construction values. */
    void resetHitState() noexcept;
    /** Preparation: everything but the voice serial counter, with a new random seed. */
    void prepare (uint32_t randomSeed) noexcept;

    /** Per sample, before detection: the Threshold Timeout clock. */
    void tickRoundRobinClock() noexcept;

    /** Fires the hit across the unmuted loaded slots. The caller removes the
        hit from the pending queue afterwards, fired or not. */
    FiredHit fire (const PendingHit& hit, const VoicePool::BlockSets& sets, const SlotControls& controls,
                   int64_t timingNow) noexcept;

    /** Plays a matrix cell at gain 1, moving a layer outside the slot's velocity
        range to the nearest filled layer inside it. */
    bool playCellPreview (const VoicePool::BlockSets& sets, int slot, int layer, int sampleIndex,
                          const SlotControl& control, VoicePool::Started& started) noexcept;

    /** Voices render into wet buffers span by span: see VoicePool::beginSpan. */
    void beginVoiceSpan (const VoicePool::BlockSets& sets, float* wetLeft, float* wetRight) noexcept
    {
        voices.beginSpan (sets, params.phaseInvert, wetLeft, wetRight);
    }

    VoicePool voices;
    RoundRobinSelector roundRobin;

    int64_t getLastFireTimingSample() const noexcept { return lastFireTimingSample; }

private:
    float smoothStrength (float strength) noexcept;
    float voiceGain (float strength) const noexcept;
    float layerVelocity (float strength) const noexcept;
    float levelCompensatedGain (const LayerSet& set, int layer, double aimedPosition, float gain) const noexcept;

    BlockParameters params;
    std::atomic<bool> roundRobinResetRequested { false };
    int64_t lastFireTimingSample = -1;
    float smoothedStrength = 0.0f;
    bool smoothedStrengthValid = false;
    float previousHitStrength = 0.0f;
    float previousHitGain = 0.0f;
    bool previousHitValid = false;
};
} // namespace kestorpad
