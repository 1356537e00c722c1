#pragma once
#include "detection/AttackRiseMemory.h"
#include "detection/DetectorState.h"
#include "detection/suppressor/SustainReopenRules.h"

/** Lowers the detector input while the ringing tail of a hit decays, and opens
    again as soon as a new hit rises clearly out of that tail. */
class AdaptiveSustainSuppressor
{
public:
    /** Reads the suppressor group of the tuning record and applies its limits. */
    static SuppressorSettings readSettings (const DetectorTuning& tuning) noexcept;

    /** One sample: updates the envelopes and the phase and returns the smoothed gain. The
        high-passed peak (AttackHighPass) tells a new hit from a swell in the tail of the hit
        accepted the given number of samples ago (negative: none). */
    float process (float rawFramePeak, float attackPeak, int64_t samplesSinceAcceptedHit,
                   const SuppressorSettings& settings, const DetectorRates& rates) noexcept;

    /** The same without a high-passed input: any broadband rise out of the tail reopens. */
    float process (float rawFramePeak, const SuppressorSettings& settings, const DetectorRates& rates) noexcept;

    void reset() noexcept
    {
        state = {};
        attackRise.reset();
        broadband.reset();
        bodyRise.reset();
        strokeRise.reset();
        reopenAttack = {};
        heldSwell.reset();
    }

    /** Where the attack of a hit whose body reopened the suppressor on this sample lies (its
        high-passed rise some ms before, none since): how many samples back that rise began and
        last rose (both -1 on any other sample). */
    struct BodyReopenAttack
    {
        int riseBeganBack = -1;
        int lastRiseBack = -1;
    };

    const BodyReopenAttack& bodyReopenAttack() const noexcept { return reopenAttack; }

    bool isInTail() const noexcept { return state.suppressorPhase == AdaptiveSustainSuppressorState::tail; }
    const AdaptiveSustainSuppressorState& getState() const noexcept { return state; }

private:
    void startBody (const DetectorRates& rates) noexcept;
    void stepTail (bool active, float hold, float body, const SuppressorSettings& settings, double rate) noexcept;
    void deepenTail (bool active, float hold, float body, const SuppressorSettings& settings, float rateFloor) noexcept;
    float smoothGain (const SuppressorSettings& settings, const DetectorRates& rates) noexcept;

    /** A decibel level and its gain, kept so the per-block floors are not raised to a power every sample. */
    struct CachedGain
    {
        bool valid = false;
        float db = 0.0f;
        float gain = 1.0f;

        float get (float decibels) noexcept;
    };

    bool bodyRisesOverTail (float e, float fast, float hold, float activityThreshold, float attackPeak,
                            int64_t samplesSinceAcceptedHit, const SuppressorSettings& settings,
                            const DetectorRates& rates) const noexcept;

    AdaptiveSustainSuppressorState state;
    AttackRiseMemory attackRise;
    // The broadband input, against references that tell a new hit's body growing out of a tail
    // from the tail's own beating: one over the tail's crests, one over those of the last few ms only.
    PeakDelayLine broadband;
    RiseReference bodyRise { sustainreopen::BodyOverTailLimits::bodyRiseHoldMs, sustainreopen::BodyOverTailLimits::bodyRiseReleaseMs };
    RiseReference strokeRise { AttackRiseMemory::holdMs, AttackRiseMemory::releaseMs };
    BodyReopenAttack reopenAttack;
    sustainreopen::HeldSwell heldSwell;
    CachedGain absoluteFloorGain, depthFloorGain;
    detectorsteps::CachedExp suppressionGain;   // a tail at full depth holds its level for many samples
};
