/*
 * Runs a TransientDetector without the plug-in around it and keeps what it decides, so tests can
 * compare hits, gates and log rows. The constructor sets the look-ahead, filters and default
 * settings; tests may then change the public settings, which reach the detector at the start of
 * each block in run. Every sample passes through step, which owns the clocks. Results come back by
 * two routes: decide returns accepted onsets, while the observer callback records each decision it
 * is told of.
 */
#pragma once
#include "diagnostics/DetectorDebugRows.h"
#include "detection/DetectorMath.h"
#include "detection/TransientDetector.h"
#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <memory>
#include <vector>

// Drives a TransientDetector the way the processor's per-sample loop does:
// prune, front end, fill counter, signals, decision; then the shared write
// position and the clocks advance. Collects accepted onsets and decision rows.
namespace detectortest
{
// A copy taken at the moment of the decision, so the gates and the tracker peak can still be read
// after the detector has moved on.
struct DecisionRecord
{
    DetectorDecisionPoint point;
    DetectorGateResults gates;
    int64_t timingSample;
    float frontTrackerPeakSignal;
};

// The detector reports to this object through the pointer given in the constructor, so a harness
// must stay at its address while its detector runs.
class Harness : private DetectorDecisionObserver
{
public:
    explicit Harness (double rate = 48000.0)
        : sampleRate (rate),
          detector (std::make_unique<TransientDetector>())
    {
        // The look-ahead is about 23.2 ms: 1113.6 samples at 48 kHz, rounded to 1114. The minimum
        // of 1 keeps the modulo in step defined at very low rates. It must be set before prepare,
        // which passes it on.
        latency = std::max (1, (int) std::nearbyint (rate * (double) 0.0232f));
        detector->setDecisionObserver (this);
        prepare();
        settings.thresholdDb = thresholdDetailToDb (0.5f);
        settings.thresholdAmp = juce::Decibels::decibelsToGain (settings.thresholdDb, -100.0f);
        settings.sensitivity = sensitivityToFactor (0.4f);
        setRetriggerMs (15.0f);
    }

    // Restarts filters, detector and clocks but keeps the collected results, so a run after a
    // second call appends entries whose timing counts from 0 again.
    void prepare()
    {
        prepareFilters();
        detector->prepare (sampleRate, latency);
        writePosition = 0;
        validSamples = 0;
        timing = 0;
    }

    // Sets the time in both units, since the settings carry milliseconds and samples side by side
    // and they must agree.
    void setRetriggerMs (float ms)
    {
        settings.retriggerMs = ms;
        settings.retriggerSamples = windowSamples (sampleRate, ms);
    }

    /** Runs a mono track (optionally with a mono sidechain) through in blocks. */
    void run (const std::vector<float>& track, int blockSize = 256, const std::vector<float>* sidechain = nullptr)
    {
        // A further run continues the clocks and detector state of the one before; only the index
        // into the track and sidechain restarts at 0.
        for (size_t start = 0; start < track.size(); start += (size_t) blockSize)
        {
            detector->beginBlock (settings);
            const auto end = std::min (track.size(), start + (size_t) blockSize);

            for (auto i = start; i < end; ++i)
            {
                // The input goes in as a single sample, but the sidechain as a pointer to its
                // start plus the index i, so it must be at least as long as the track.
                const float* side = sidechain != nullptr ? sidechain->data() : nullptr;
                step (track[i], sidechain != nullptr ? &side : nullptr, sidechain != nullptr ? 1 : 0, (int) i);
            }
        }
    }

    std::vector<int64_t> acceptedOnsets() const
    {
        std::vector<int64_t> onsets;
        for (const auto& a : accepted)
            onsets.push_back (a.onsetSample);
        return onsets;
    }

    int count (DetectorDecisionPoint point) const
    {
        return (int) std::count_if (decisions.begin(), decisions.end(), [point] (const auto& d) { return d.point == point; });
    }

    // A snapshot by value: step takes it before the clocks advance, so writePosition is the slot
    // of the current sample.
    DetectorClock clock() const
    {
        DetectorClock c;
        c.timingSample = timing;
        c.streamSample = timing;
        c.writePosition = writePosition;
        c.latency = latency;
        c.validSamples = validSamples;
        return c;
    }

    double sampleRate;
    int latency = 1;
    DetectorBlockSettings settings;
    std::unique_ptr<TransientDetector> detector;
    std::vector<AcceptedOnset> accepted;
    std::vector<DecisionRecord> decisions;
    std::vector<DebugSignalRow> rows;   // the debug-log row of every decision
    std::vector<float> trace; // optional per-sample trace of one quantity
    bool traceTriggerSignal = false;

    DetectorFilterPairs filters;

private:
    // The processor's starting filter design: input pairs at 58 Hz and 20 kHz.
    void prepareFilters()
    {
        struct Design { DetectorFilterPair pair; bool highPass; float hz; };
        const Design designs[] = { { inputHighPassPair, true, 58.0f }, { inputLowPassPair, false, 20000.0f },
                                   { rumbleHighPassPair, true, 28.0f }, { sidechainHighPassPair, true, 58.0f },
                                   { sidechainLowPassPair, false, 20000.0f }, { lowBandLowPassPair, false, 180.0f },
                                   { midBandHighPassPair, true, 140.0f }, { midBandLowPassPair, false, 2200.0f },
                                   { highBandHighPassPair, true, 1800.0f } };

        for (const auto& d : designs)
            for (auto& f : filters[(size_t) d.pair])
            {
                f.coefficients = d.highPass ? makeHighPassCoefficients (sampleRate, d.hz) : makeLowPassCoefficients (sampleRate, d.hz);
                f.reset();
            }
    }

    void step (float sample, const float* const* sidechain, int numSidechain, int sampleIndex)
    {
        auto c = clock();
        detector->pruneCandidates (c);
        detector->processFrontEnd (filters, &sample, 1, sidechain, numSidechain, sampleIndex, c);

        // The front end sees the count without the current sample, the signals and the decision
        // see it included: 0 and then 1 for the first sample. It stops at latency, when the
        // look-ahead is full.
        if (validSamples < latency)
            ++validSamples;

        c.validSamples = validSamples;
        detector->computeSignals (c);
        const auto result = detector->decide (c, -1);

        if (result.accepted)
            accepted.push_back (result);

        if (traceTriggerSignal)
            trace.push_back (detector->getTriggerSignal());

        writePosition = (writePosition + 1) % latency;
        ++timing;
    }

    void detectorDecision (const TransientDetector& d, DetectorDecisionPoint point, const DetectorGateResults& gates,
                           const DetectorClock& c) noexcept override
    {
        // Both lists grow together, so rows[i] always describes decisions[i]; lookups by index
        // depend on this.
        decisions.push_back ({ point, gates, c.timingSample, d.getFrontTracker().frontTrackerPeakSignal });
        rows.push_back (makeDetectorDebugRow (d, point, gates, c));
    }

    int writePosition = 0;
    int validSamples = 0;
    int64_t timing = 0;
};
} // namespace detectortest
