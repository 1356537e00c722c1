#pragma once
#include "AttackHighPass.h"
#include "DetectorState.h"
#include "OnsetCandidate.h"
#include "FrontHistory.h"
#include "OnsetSearchSteps.h"
#include "dating/DatingRule.h"
#include "detection/suppressor/SustainSuppressor.h"

class TransientDetector;

namespace onsetsearch
{
struct DatingReads;
} // namespace onsetsearch

/** Where in the decision stage a debug row is taken. */
enum class DetectorDecisionPoint
{
    candidateStart,   // the front tracker starts following a possible hit
    candidateGivenUp, // the tracker ended without a ready hit
    accepted,         // a ready hit passed the retrigger and timing tests
    rejected          // a ready hit failed them
};

/** The four gate results a decision row reports. */
struct DetectorGateResults
{
    bool threshold = false;
    bool novelty = false;
    bool front = false;
    bool band = false;
};

/** Receives every detector decision on the audio thread (the debug signal log).
    Must not lock or allocate. */
class DetectorDecisionObserver
{
public:
    virtual ~DetectorDecisionObserver() = default;
    virtual void detectorDecision (const TransientDetector& detector, DetectorDecisionPoint point,
                                   const DetectorGateResults& gates, const DetectorClock& clock) noexcept = 0;
};

/** Everything the detector computes for the current sample. */
struct DetectorOutputs
{
    // Front end
    float rawFramePeak = 0.0f;
    float largestInputSample = 0.0f;
    float adaptiveSustainGain = 1.0f;
    float appliedGain = 1.0f;
    float suppressedFrameMagnitude = 0.0f;
    float detectionScale = 1.0f;
    float rawInputPeak = 0.0f;
    float broadbandPeak = 0.0f;
    float bandPeaks[3] {};
    float rawPeak = 0.0f;

    // Signals
    float detectorSignal = 0.0f;
    float bandNovelty[3] {};
    float normalizedTimingNovelty = 0.0f;
    float frontScore = 0.0f;
    float frontRise = 0.0f;
    float frontRatio = 0.0f;
    float upperOnsetScore = 0.0f;
    float lowerOnsetScore = 0.0f;
    float displayPeakLocal = 0.0f;
    float triggerSignalTarget = 0.0f;

    // Decisions
    uint8_t bandMask = 0;
    uint8_t strongBandMask = 0;
    bool inHardHold = false;
    float ratioNeeded = 1.0f;
    float effectiveThreshold = 0.0f;

    float timingNoveltyDisplay() const noexcept;
};

/** The drum-hit detector: front end (sustain suppressor, sidechain key, filter
    chain and bands), detector signals with their look-ahead history, the front
    tracker, the accept decision and the backward onset search.

    Per sample the processor calls, in this order:
      pruneCandidates, processFrontEnd, [pending-hit stage], computeSignals,
      [pending-hit queue retry], decide.
    The look-ahead rings share the processor's write position and length, passed
    in through DetectorClock. Nothing here locks or allocates after prepare(). */
class TransientDetector
{
public:
    TransientDetector();

    DetectorTuning tuning;

    //==============================================================================
    // Preparation (host thread, never concurrently with processing)

    /** Computes the per-rate table for the rate and look-ahead and resets all state. */
    void prepare (double sampleRate, int latencySamples) noexcept;

    /** Recomputes the per-rate table from the tuning record; ignored for a rate <= 0. */
    void updateTimeConstants (double sampleRate, int latencySamples) noexcept;

    /** Takes the processor's per-rate table and derives the detector's own values
        from it; ignored while the table has no rate. Audio-thread safe. */
    void setTimeConstants (const RateTimeConstants& table) noexcept;
    double getTimeConstantsRate() const noexcept { return rates.sampleRate; }

    /** Engine reset: every ring, envelope, tracker, marker and the candidate ring
        return to their starting values; the first sample after it initialises the
        envelopes from the signal. The filter states belong to the processor. */
    void reset() noexcept;

    //==============================================================================
    // Block (audio thread)

    /** Reads the tuning record and the block's parameter values once. */
    void beginBlock (const DetectorBlockSettings& settings) noexcept;

    //==============================================================================
    // Per sample (audio thread)

    /** Drops candidates that have grown too old to be queued. */
    void pruneCandidates (const DetectorClock& clock) noexcept;

    /** Front end for one frame. input[c] is the gain-applied input of channel c
        (numInputs 1..2); sidechain holds numSidechain channel pointers read at
        sampleIndex (may be 0 channels). Non-finite samples count as 0 here. */
    void processFrontEnd (DetectorFilterPairs& filters, const float* input, int numInputs,
                          const float* const* sidechain, int numSidechain, int sampleIndex,
                          const DetectorClock& clock) noexcept;

    /** Detector signals and their history rings, after the pending-hit stage. */
    void computeSignals (const DetectorClock& clock) noexcept;

    /** Gates, front tracker, accept decision and onset refinement. lastFireTimingSample
        is the onset of the last fired hit (-1 none). An accepted onset has already
        been added to the candidate ring; the caller publishes it and queues it. */
    AcceptedOnset decide (const DetectorClock& clock, int64_t lastFireTimingSample) noexcept;

    /** max(x, largest raw input peak from win(8 ms) newer to win(1 ms) older than back). */
    float peakAround (int back, float x, const DetectorClock& clock) const noexcept;

    //==============================================================================
    // Hand-over to hit firing

    OnsetCandidateRing& getCandidates() noexcept { return candidates; }
    float getRefinedOnsetLevel() const noexcept { return markers.refinedOnsetLevel; }
    int64_t getRefinedOnsetLevelSample() const noexcept { return markers.refinedOnsetLevelSample; }
    /** Hit firing consumes the refined level of the hit it fires. */
    void clearRefinedOnsetLevel() noexcept { markers.refinedOnsetLevel = 0.0f; markers.refinedOnsetLevelSample = -1; }

    void setDecisionObserver (DetectorDecisionObserver* observer) noexcept { decisionObserver = observer; }

    //==============================================================================
    // Read access (display, debug rows, tests)

    const DetectorOutputs& getOutputs() const noexcept { return outputs; }
    const DetectorBlockSettings& getBlockSettings() const noexcept { return block; }
    const DetectorRates& getRates() const noexcept { return rates; }
    const AdaptiveSustainSuppressorState& getSuppressorState() const noexcept { return suppressor.getState(); }
    const FrontTracker& getFrontTracker() const noexcept { return tracker; }
    BandTracker getBand (int band) const noexcept { return bands[(size_t) band]; }
    float getTriggerSignal() const noexcept { return triggerSignal; }
    float getDisplayEnvelope() const noexcept { return displayEnvelope; }
    float getDetectorFollowerFast() const noexcept { return detectorFollowerFast; }
    float getDetectorFollowerSlow() const noexcept { return detectorFollowerSlow; }
    float getDetectorNoiseFloor() const noexcept { return detectorNoiseFloor; }
    float getNoveltySlowEnv() const noexcept { return noveltySlowEnv; }
    float getBodyHoldMs() const noexcept { return bodyHoldMs; }
    int32_t getSamplesSinceAcceptedHit() const noexcept { return markers.samplesSinceAcceptedHit; }
    int64_t getLastAcceptedOnset() const noexcept { return markers.lastAcceptedOnset; }
    int64_t getLastAcceptedPeakSample() const noexcept { return markers.lastAcceptedPeakSample; }
    int64_t getPendingFrontStart() const noexcept { return markers.pendingFrontStart; }
    /** The rule that dated the last accepted hit (set before its accepted decision is reported). */
    DatingRule getLastDatingRule() const noexcept { return markers.lastDatingRule; }
    float getSidechainKeyEnv() const noexcept { return sidechainKeyEnv; }

    /** Look-ahead history of one quantity at a back offset. */
    enum class History { rawInputPeak, timingNovelty, frontScore, frontRise, attackPeak, appliedGain };
    float historyAt (History which, int back, const DetectorClock& clock) const noexcept;

    static constexpr float referenceFloor = 0.0039810717f; // 10^(-48/20)
    /** A hit's evidence and strength stay within these (the candidate ring weighs by them). */
    static constexpr float minHitEvidence = 0.0005f;
    static constexpr float maxHitStrength = 4.0f;

private:
    struct RefinedOnset
    {
        bool found = false;
        int back = 0;
        float level = 0.0f;
        float evidence = 0.0f;
        DatingRule rule = DatingRule::none;
    };

    // Front end
    float updateSidechainKey (DetectorFilterPairs& filters, const float* const* sidechain, int numSidechain,
                              int sampleIndex) noexcept;

    // Signals
    void initialiseFromFirstSample() noexcept;
    void updateBands() noexcept;
    void computeBandNovelty() noexcept;

    // Decisions
    /** What the gates found for this sample. */
    struct SampleGates
    {
        float novelty = 0.0f;  // the timing novelty, not below 0
        float rise = 0.0f;     // the front rise, not below 0
        bool band = false;
        bool quiet = false;
        bool start = false;    // a tracker may start here
        bool front = false;    // the tracker's front goes on
        bool sameAsLastFire = false;
    };

    SampleGates passGates (const DetectorClock& clock, int64_t lastFireTimingSample) noexcept;
    void startOrHandOver (const DetectorClock& clock, const SampleGates& gates) noexcept;
    AcceptedOnset acceptOrReject (const DetectorClock& clock, const OnsetDecision& decision, bool sameAsLastFire) noexcept;
    bool startFrontTracker (const DetectorClock& clock) noexcept;
    bool updateFrontTracker (const DetectorClock& clock, bool frontGate, bool bandGate, float n, float r,
                             OnsetDecision& decision) noexcept;
    bool isSlowAttackStillRising() const noexcept;
    void startFrontTracker (int64_t now, float peakSignal) noexcept;
    bool isTriggerOverThreshold() const noexcept;
    bool darkHitRoseUnfollowed (const DetectorClock& clock, float n, bool bandGate) const noexcept;
    void startOnUnfollowedRise (const DetectorClock& clock) noexcept;
    int64_t trackerLifeStart() const noexcept;
    int64_t softHitBodyAttack (const DetectorClock& clock) const noexcept;
    bool isDarkSoftHitSoFar() const noexcept;
    int64_t retriggerReference() const noexcept;
    bool attackBelongsToFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept;
    bool attackSwellsIntoFront (const DetectorClock& clock, int attackBack, int64_t peakSample) const noexcept;
    bool handsOverToRiseOutOfWeakSound (int64_t now) noexcept;
    int64_t onsetOfThresholdJump (int64_t frontStart, const DetectorClock& clock) const noexcept;
    int64_t frontStartAfterStale (int64_t now, bool quiet) const noexcept;
    bool startsOwnBrightFront (int64_t now) const noexcept;
    int slowAttackOnsetBack (const OnsetDecision& decision, int64_t onset, int refinedBack, const DetectorClock& clock) const noexcept;
    AcceptedOnset accept (const DetectorClock& clock, const OnsetDecision& decision, int64_t onset) noexcept;
    RefinedOnset datedAcceptedOnset (const DetectorClock& clock, const OnsetDecision& decision, int64_t onset) noexcept;
    RefinedOnset findRefinedOnset (const DetectorClock& clock) noexcept;
    onsetsearch::SearchSpan searchSpanOf (const DetectorClock& clock) const noexcept;
    bool boundedByPreviousOnset (const DetectorClock& clock) const noexcept;
    int earliestDatingBack (const DetectorClock& clock) const noexcept;
    onsetsearch::StrongestNovelty strongestNoveltyIn (const onsetsearch::SearchSpan& span, const DetectorClock& clock) noexcept;
    onsetsearch::DatingReads datingReadsFor (const DetectorClock& clock, const onsetsearch::SearchSpan& span, int searchOnset) const noexcept;
    void measureRefinedOnset (RefinedOnset& result, float evidence, int span, const DetectorClock& clock) const noexcept;
    int attackOfFront (int frontBack, const DetectorClock& clock) const noexcept;
    onsetsearch::DatedOnset firstLobeOfUnconfirmedHit (int back, const DetectorClock& clock) const noexcept;
    void resetFrontTracker() noexcept { tracker = {}; }
    void report (DetectorDecisionPoint point, const DetectorGateResults& gates, const DetectorClock& clock) const noexcept;
    DetectorGateResults gatesOf (const OnsetDecision& decision) const noexcept;
    DetectorGateResults gatesOfTracker() const noexcept;

    //==============================================================================
    DetectorRates rates;
    SuppressorSettings suppressorSettings;
    DetectorBlockSettings block;
    float bodyHoldMs = 13.5f;
    float minFrontRise = 0.0025f;
    int minOnsetSpacing = 1;
    int minTrackerDuration = 2;
    float quietFrontRatioLimit = 1.02f;
    int onsetQuietRun = 3;
    float onsetFrontScoreFloor = 0.035f;

    AdaptiveSustainSuppressor suppressor;
    float sidechainKeyEnv = 0.0f;
    int32_t sidechainKeyHoldSamples = 0;

    BandTrackerLanes bands {};
    float displayEnvelope = 0.0f;
    float detectorFollowerFast = 0.0f;
    float detectorFollowerSlow = 0.0f;
    float detectorNoiseFloor = 0.001f;
    float noveltyFastEnv = 0.0f;
    float noveltySlowEnv = 0.0f;
    float previousFrontScore = 0.0f;
    float triggerSignal = 0.0f;
    detectorsteps::CachedExp onsetResponse;   // the onset drive often rests at 0
    bool firstSamplePending = true;

    LookAheadRing rawInputPeakHistory, timingNoveltyHistory, frontScoreHistory, frontRiseHistory;
    AttackHighPass attackHighPass;
    LookAheadRing attackPeakHistory;   // the high-passed input before the suppressor
    LookAheadRing appliedGainHistory;  // the suppressor gain the detector input got
    std::array<float, LookAheadRing::capacity> onsetSearchScratch {};

    FrontTracker tracker;
    OnsetCandidateRing candidates;
    FrontHistory markers;

    DetectorOutputs outputs;
    DetectorDecisionObserver* decisionObserver = nullptr;
};
