#pragma once
#include "RateTimeConstants.h"
#include <juce_dsp/juce_dsp.h>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

// State records of the transient detector. Everything here lives inside the
// processor, is touched only by the audio thread (apart from preparation) and
// never allocates.

namespace detectorsteps
{
/** One step of a one-pole follower with separate rising and falling coefficients. */
inline float followEnvelope (float current, float target, float attack, float release) noexcept
{
    return current + (target - current) * (target > current ? attack : release);
}

inline float clampTo (float value, float low, float high) noexcept
{
    return value < low ? low : (value > high ? high : value);
}

/** std::exp with the last argument and result kept: a signal that holds still
    (a clamped score, a suppression at full depth) skips the call, and the result
    is the very same value. */
struct CachedExp
{
    float argument = 0.0f;
    float result = 1.0f;   // exp (0)

    float operator() (float x) noexcept
    {
        if (x != argument)
        {
            argument = x;
            result = std::exp (x);
        }
        return result;
    }
};
} // namespace detectorsteps

/** Detector constants. Atomic because the block prologue reads them while a
    host thread may be constructing or preparing; nothing writes them after
    construction. Times are in milliseconds. */
struct DetectorTuning
{
    // Adaptive sustain suppressor
    std::atomic<float> suppressorMaxDepthDb { 24.0f };
    std::atomic<float> bodyHoldMs { 13.5f };
    std::atomic<float> suppressorInputAttackMs { 0.05f };
    std::atomic<float> suppressorInputReleaseMs { 2.0f };
    std::atomic<float> suppressorFastAttackMs { 0.35f };
    std::atomic<float> suppressorFastReleaseMs { 12.0f };
    std::atomic<float> suppressorBodyAttackMs { 6.0f };
    std::atomic<float> suppressorBodyReleaseMs { 85.0f };
    std::atomic<float> suppressorReopenAttackMs { 0.8f };
    std::atomic<float> suppressorReopenReleaseMs { 36.0f };
    std::atomic<float> suppressorRateDbPerMs { 8.0f };
    std::atomic<float> suppressorReleaseRateDbPerMs { 12.0f };
    std::atomic<float> suppressorHoldDepthScale { 2.0f };
    std::atomic<float> suppressorHoldDepthOffsetDb { 0.5f };
    std::atomic<float> suppressorReopenCooldownMs { 10.0f };
    std::atomic<float> suppressorReopenMinDepthDb { 18.0f };
    std::atomic<float> suppressorReopenBodyRatio { 1.045f };
    std::atomic<float> suppressorReopenMinLogRatio { 0.02f };
    std::atomic<float> suppressorReopenMinLogRise { 0.001f };
    std::atomic<float> suppressorReopenReferenceRatio { 1.082f };
    std::atomic<float> suppressorReopenHoldFraction { 0.004f };
    std::atomic<float> suppressorAbsoluteFloorDb { -86.0f };
    std::atomic<float> suppressorActivityFraction { 0.001f };

    // Novelty envelopes
    std::atomic<float> noveltyFastAttackMs { 0.12f };
    std::atomic<float> noveltyFastReleaseMs { 1.8f };
    std::atomic<float> noveltySlowAttackMs { 2.0f };
    std::atomic<float> noveltySlowReleaseMs { 10.0f };

    // Onset decisions
    std::atomic<float> frontRiseEvidence { 0.01f };
    std::atomic<float> minOnsetSpacingSamples { 1.0f };
    std::atomic<float> quietFrontRatio { 1.05f };
    std::atomic<float> quietFrontRatioFloor { 1.02f };
    std::atomic<float> onsetSearchQuietRun { 2.0f };
    std::atomic<float> onsetSearchFrontScoreFloor { 0.035f };
};

/** The suppressor's settings, clamped, as read once per block. */
struct SuppressorSettings
{
    float depthDb = 24.0f;          // d
    float rateDbPerMs = 8.0f;       // f
    float releaseRateDbPerMs = 12.0f; // h
    float holdDepthScale = 2.0f;    // l
    float holdDepthOffsetDb = 0.5f; // m
    float reopenMinDepthDb = 18.0f; // o
    float reopenBodyRatio = 1.045f; // t
    float reopenMinLogRatio = 0.02f; // u
    float reopenMinLogRise = 0.001f; // v
    float reopenReferenceRatio = 1.082f; // w
    float reopenHoldFraction = 0.004f; // A
    float absoluteFloorDb = -86.0f; // C
    float activityFraction = 0.001f; // D
};

/** Per-sample changes at any rate are scaled to their size at this rate. */
struct SampleStepLimits
{
    // The rate the detector's limits on per-sample changes were set at.
    static constexpr double stepReferenceRate = 48000.0;
};

/** The per-rate table plus the detector's own per-rate values: the novelty
    coefficients (their times come from the tuning record) and the onset-search windows. */
struct DetectorRates : RateTimeConstants
{
    float noveltyFastAttack = 0, noveltyFastRelease = 0, noveltySlowAttack = 0, noveltySlowRelease = 0;
    int searchSpan = 1;          // win(20 ms)
    int searchExtension = 1;     // win(5 ms)
    int longestFrontTracker = 1; // max(1, min(look-ahead, win(8 ms)))
    int longestRisingFrontTracker = 1; // max(longestFrontTracker, min(look-ahead, body hold)): a slow attack
    int slowAttackOnsetReach = 1;      // win(5 ms): how far a slow attack's front start may precede the search's onset
    int attackReach = 1;         // win(9 ms): how far an onset may move back to a hidden attack
    int thresholdJumpSamples = 1;      // win(1.25 ms): a trigger signal that rose from a weak sound's level to the threshold this fast jumped
    int attackJumpSamples = 1;         // win(0.2 ms): an input that rose to a hit's peak so far this fast jumped into the attack
    // rate / 48 kHz. A signal's change from one sample to the next shrinks as the rate rises; the
    // detector's limits on such changes were set at 48 kHz, so each change is scaled to its size there.
    float stepScale = 1.0f;
};

/** The detector's nine stereo biquad pairs, one filter per channel (a channel
    above 1 uses channel 1). The processor owns, prepares and resets them. */
enum DetectorFilterPair
{
    inputHighPassPair = 0,
    inputLowPassPair,
    rumbleHighPassPair,
    sidechainHighPassPair,
    sidechainLowPassPair,
    lowBandLowPassPair,
    midBandHighPassPair,
    midBandLowPassPair,
    highBandHighPassPair,
    detectorFilterPairCount
};

/** A biquad with the interface and arithmetic of juce::dsp::IIR::Filter<float>
    (same operations in the same order, so the same output), small enough to be
    inlined: the detector runs sixteen of them per frame. Its coefficients must
    be a biquad's five, as every detector filter is. */
struct DetectorBiquad
{
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients;

    void reset() noexcept { state[0] = state[1] = 0.0f; }

    float processSample (float sample) noexcept
    {
        jassert (coefficients != nullptr && coefficients->getFilterOrder() == 2);
        const auto* c = coefficients->getRawCoefficients();
        const auto output = (c[0] * sample) + state[0];
        state[0] = (c[1] * sample) - (c[3] * output) + state[1];
        state[1] = (c[2] * sample) - (c[4] * output);
        return output;
    }

private:
    float state[2] {};
};

using DetectorFilterPairs = std::array<std::array<DetectorBiquad, 2>, detectorFilterPairCount>;

inline float processDetectorFilter (DetectorFilterPairs& filters, DetectorFilterPair pair, int channel, float sample) noexcept
{
    return filters[(std::size_t) pair][(std::size_t) (channel > 0 ? 1 : 0)].processSample (sample);
}

struct AdaptiveSustainSuppressorState
{
    float suppressorInputEnv = 0.0f;
    float suppressorFastEnv = 0.0f;
    float suppressorBodyEnv = 0.0f;
    float suppressorHoldEnv = 0.0f;
    float suppressorReopenReferenceEnv = 0.0f;
    float suppressorSuppressionDb = 0.0f;
    float suppressorGain = 1.0f;
    int32_t bodyAgeSamples = 0;
    int32_t tailAgeSamples = 0;
    int32_t reopenCooldownSamples = 0;
    uint8_t suppressorPhase = 0;

    enum Phase : uint8_t { idle = 0, body = 1, tail = 2 };
};

struct BandTracker
{
    float bandFastEnv = 0.0f;
    float bandSlowEnv = 0.0f;
    float bandRise = 0.0f;
    float bandFastStep = 0.0f;
    float bandPowerEnv = 0.0f;
    float bandPowerRiseFast = 0.0f;
    float bandPowerRiseSlow = 0.0f;
    float bandFlux = 0.0f;
};

/** The three band trackers stored field by field, one lane per band plus a
    padding lane, so a single loop updates all bands and the compiler can run it
    in vector lanes. Each lane does the same operations in the same order as a
    single tracker would. Indexing gives one band's values as a BandTracker. */
struct BandTrackerLanes
{
    static constexpr int lanes = 4;
    using Lanes = float[lanes];

    alignas (16) Lanes fastEnv {};
    alignas (16) Lanes slowEnv {};
    alignas (16) Lanes rise {};
    alignas (16) Lanes fastStep {};
    alignas (16) Lanes powerEnv {};
    alignas (16) Lanes powerRiseFast {};
    alignas (16) Lanes powerRiseSlow {};
    alignas (16) Lanes flux {};

    BandTracker operator[] (std::size_t band) const noexcept
    {
        return { fastEnv[band], slowEnv[band], rise[band], fastStep[band],
                 powerEnv[band], powerRiseFast[band], powerRiseSlow[band], flux[band] };
    }
};

struct FrontTracker
{
    bool frontTrackerActive = false;
    int64_t frontTrackerStartSample = -1;
    int64_t frontTrackerOnsetSample = -1;
    int64_t frontTrackerPeakSample = -1;
    float frontTrackerPeakSignal = 0.0f;
    float frontTrackerPeakNovelty = 0.0f;
    float frontTrackerFrontRiseEvidence = 0.0f;
    int32_t frontTrackerDurationSamples = 0;
    uint8_t frontTrackerBandMask = 0;
    bool frontTrackerBandConfirmed = false;
    int32_t frontTrackerQuietSamples = 0;
    float frontTrackerInputPeak = 0.0f;   // the raw input's peak over the tracker's life
    bool frontTrackerOwnOnset = false;    // its onset is the front it started on, not an older pending start
    int64_t frontTrackerInputOverThresholdSample = -1;   // where that input first reached the threshold
    int64_t frontTrackerInputBodySample = -1;            // and where it first reached a soft hit's body level
};

struct OnsetDecision
{
    int64_t peakSample = -1;
    int64_t onsetSample = -1;
    float peakSignal = 0.0f;
    float strength = 0.0f;
    float peakNovelty = 0.0f;
    float frontRiseEvidence = 0.0f;
    int32_t durationSamples = 0;
    bool bandConfirmed = false;
    bool slowAttack = false; // ready only after the front tracker's usual life, on a still rising input

    bool isFilled() const noexcept { return peakSample >= 0 || onsetSample >= 0; }
};

/** A float ring of the look-ahead length, addressed by the shared write
    position and a back offset (0 = the current sample). */
struct LookAheadRing
{
    static constexpr int capacity = 8192;

    void clear() noexcept { values.fill (0.0f); }

    float& at (int writePosition) noexcept { return values[(std::size_t) writePosition]; }

    float back (int writePosition, int backOffset, int length) const noexcept
    {
        auto index = (writePosition - backOffset) % length;
        return values[(std::size_t) (index < 0 ? index + length : index)];
    }

    std::array<float, capacity> values {};
};

/** Where one sample sits: the detector's clocks and the shared look-ahead geometry. */
struct DetectorClock
{
    int64_t timingSample = 0;
    int64_t streamSample = 0;
    int64_t hostSample = -1;   // -1 without a valid host position
    int writePosition = 0;     // historyWritePosition
    int latency = 1;           // latencySamples
    int validSamples = 0;      // historyValidSamples

    int maxBack() const noexcept;
};

inline int DetectorClock::maxBack() const noexcept
{
    const auto filled = validSamples < latency ? validSamples : latency;
    return filled - 1 > 0 ? filled - 1 : 0;
}

/** Per-block values of the detector, taken from the parameters by the block prologue. */
struct DetectorBlockSettings
{
    float detail = 0.5f;
    float thresholdDb = -19.0f;
    float thresholdAmp = 0.112201845f;
    float sensitivity = 0.6935f;      // sensitivityToFactor of "sensitivity"
    float retriggerMs = 15.0f;
    int retriggerSamples = 1;
    float inputHpfHz = 58.0f;
    float inputLpfHz = 20000.0f;
    float sidechainGate = 0.0f;
    bool sidechainKeyActive = false;
    uint32_t blockCounter = 0;
};

/** The result of the decision stage for one sample: an accepted, refined onset. */
struct AcceptedOnset
{
    bool accepted = false;
    int64_t onsetSample = -1;       // timing sample of the refined onset
    int back = 0;                   // how many samples before the current one it lies
    float level = 0.0f;
    float evidence = 0.0f;
    int64_t linkHostOnsetSample = -1; // host timeline onset for the link registry, -1 none
    float linkLevel = 0.0f;         // level to publish to the link registry, 0..1
};
