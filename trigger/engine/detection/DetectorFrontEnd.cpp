/*
 * Turns one input frame into the peaks that the rest of the detector works on. The raw frame
 * passes the attack high-pass and the suppressor, whose gain is applied before the band filters
 * split the signal; the largest magnitude over the channels is then kept for each band. The
 * sidechain key yields a separate scale that only rawPeak receives. It has to run before
 * computeSignals for the same sample, because that reads these outputs and clears the first-sample
 * flag used here.
 */
#include "TransientDetector.h"
#include <algorithm>
#include <cmath>

namespace
{
// A non-finite sample would poison every filter and envelope until the next
// reset, so the detector path reads it as silence. The dry path is untouched.
float finiteOrZero (float sample) noexcept { return std::isfinite (sample) ? sample : 0.0f; }

/** The filter chain's signals per channel; broadband holds the chain's input until it is filtered. */
struct ChannelBands
{
    float broadband[2] {}, low[2] {}, mid[2] {}, high[2] {};
};

/** The detector's filter chain for a fixed channel count. Every filter runs for
    all channels before the next one: the channels' chains are independent, so the
    processor can overlap them instead of waiting on one. */
template <int numChannels>
void filterBands (DetectorFilterPairs& filters, ChannelBands& bands) noexcept
{
    // The input and result may be the same array, since each channel's sample is read before its
    // result is written.
    const auto filterChannels = [&filters] (DetectorFilterPair pair, const float* in, float* result)
    {
        for (int c = 0; c < numChannels; ++c)
            result[c] = processDetectorFilter (filters, pair, c, in[c]);
    };

    auto* w = bands.broadband;
    filterChannels (inputHighPassPair, w, w);
    filterChannels (inputLowPassPair, w, w);
    filterChannels (rumbleHighPassPair, w, w);
    filterChannels (lowBandLowPassPair, w, bands.low);
    filterChannels (midBandHighPassPair, w, bands.mid);
    filterChannels (midBandLowPassPair, bands.mid, bands.mid);
    filterChannels (highBandHighPassPair, w, bands.high);
}
} // namespace

void TransientDetector::processFrontEnd (DetectorFilterPairs& filters, const float* input, int numInputs,
                                         const float* const* sidechain, int numSidechain, int sampleIndex,
                                         const DetectorClock& clock) noexcept
{
    auto& out = outputs;
    // Limited to 1 or 2 because the per-channel arrays hold two entries; a count of 0 still reads
    // channel 0.
    numInputs = std::min (2, std::max (1, numInputs));

    float x[2] {};
    float attackPeak = 0.0f;
    out.rawFramePeak = 0.0f;
    out.largestInputSample = 0.0f;

    for (int c = 0; c < numInputs; ++c)
    {
        x[c] = finiteOrZero (input[c]);
        const auto magnitude = std::abs (x[c]);
        out.rawFramePeak = std::max (out.rawFramePeak, magnitude);
        // Fed with the input before suppression, so an attack shows here even while the suppressor
        // holds the tail down.
        attackPeak = std::max (attackPeak, attackHighPass.process (c, x[c]));

        // Keeps the sign of the largest sample, unlike rawFramePeak. On a tie the lower channel
        // stays.
        if (magnitude > std::abs (out.largestInputSample))
            out.largestInputSample = x[c];
    }

    // The suppressor only shapes the detector input in the tail of a hit that was accepted.
    const auto afterAcceptedHit = markers.lastAcceptedOnset >= 0 && clock.timingSample > markers.lastAcceptedOnset;
    // An age of -1 means that no accepted onset lies before this sample; an onset on this very
    // sample counts as none too.
    const auto sinceAcceptedHit = afterAcceptedHit ? clock.timingSample - markers.lastAcceptedOnset : (int64_t) -1;
    out.adaptiveSustainGain = suppressor.process (out.rawFramePeak, attackPeak, sinceAcceptedHit, suppressorSettings, rates);

    // The attack's offsets count backwards from now and are stored as absolute timing samples: at
    // sample 10000, a rise that began 96 back is marked as 9904. A negative offset leaves the
    // earlier markers in place.
    if (const auto& attack = suppressor.bodyReopenAttack(); attack.riseBeganBack >= 0)
    {
        markers.bodyReopenSample = clock.timingSample;
        markers.bodyReopenAttackStart = clock.timingSample - attack.riseBeganBack;
        markers.bodyReopenAttackRise = clock.timingSample - attack.lastRiseBack;
    }

    // Outside the tail the detector hears the input at full level, whatever gain the suppressor
    // returned.
    out.appliedGain = afterAcceptedHit && suppressor.isInTail() ? out.adaptiveSustainGain : 1.0f;
    out.suppressedFrameMagnitude = out.appliedGain * out.rawFramePeak;

    out.detectionScale = updateSidechainKey (filters, sidechain, numSidechain, sampleIndex);

    out.rawInputPeak = out.rawFramePeak;   // the same maximum of |x|
    out.broadbandPeak = out.rawPeak = 0.0f;
    out.bandPeaks[0] = out.bandPeaks[1] = out.bandPeaks[2] = 0.0f;

    ChannelBands channelBands;

    // The gain goes in ahead of the filters, so their state follows the suppressed signal.
    for (int c = 0; c < numInputs; ++c)
        channelBands.broadband[c] = x[c] * out.appliedGain;

    if (numInputs == 2)
        filterBands<2> (filters, channelBands);
    else
        filterBands<1> (filters, channelBands);

    const auto& w = channelBands.broadband;
    const auto& low = channelBands.low;
    const auto& mid = channelBands.mid;
    const auto& high = channelBands.high;

    for (int c = 0; c < numInputs; ++c)
    {
        out.broadbandPeak = std::max (out.broadbandPeak, std::abs (w[c]));
        out.bandPeaks[0] = std::max (out.bandPeaks[0], std::abs (low[c]));
        out.bandPeaks[1] = std::max (out.bandPeaks[1], std::abs (mid[c]));
        out.bandPeaks[2] = std::max (out.bandPeaks[2], std::abs (high[c]));
        // The key scale enters here alone; the band and broadband peaks stay free of ducking.
        out.rawPeak = std::max (out.rawPeak, std::abs (w[c] * out.detectionScale));
    }

    // Both peaks are stored as they were before suppression, with the gain at the same position,
    // so a later look back can tell a quiet input from a suppressed one.
    rawInputPeakHistory.at (clock.writePosition) = out.rawInputPeak;
    attackPeakHistory.at (clock.writePosition) = attackPeak;
    appliedGainHistory.at (clock.writePosition) = out.appliedGain;
}

// Follows the filtered sidechain level and returns the factor for the detector signal: 1 while the
// key is closed, 1 - sidechainGate while it is open or held. A gate of 0.75 leaves a quarter of
// the level.
float TransientDetector::updateSidechainKey (DetectorFilterPairs& filters, const float* const* sidechain,
                                             int numSidechain, int sampleIndex) noexcept
{
    // Clearing the envelope and the hold keeps an old key from ducking when the sidechain comes
    // back.
    if (! block.sidechainKeyActive || numSidechain <= 0 || sidechain == nullptr)
    {
        sidechainKeyEnv = 0.0f;
        sidechainKeyHoldSamples = 0;
        return 1.0f;
    }

    float sum = 0.0f;

    for (int k = 0; k < numSidechain; ++k)
    {
        const auto sample = finiteOrZero (sidechain[k][sampleIndex]);
        sum += processDetectorFilter (filters, sidechainLowPassPair, k,
                                processDetectorFilter (filters, sidechainHighPassPair, k, sample));
    }

    // The channels are averaged with their signs, so content in opposite phase cancels and does
    // not open the key.
    const auto level = std::abs (sum / (float) numSidechain);

    // Starts the envelope at the first level instead of letting it climb from a stale value.
    if (firstSamplePending)
        sidechainKeyEnv = level;

    sidechainKeyEnv += (level - sidechainKeyEnv) * (level > sidechainKeyEnv ? rates.sidechainAttack : rates.sidechainRelease);

    // The noise floor is the one left by the previous sample, as computeSignals updates it later.
    // A floor of 0.5 asks for a key level of at least 0.03.
    const auto keyThreshold = std::max (referenceFloor * 1.8f, detectorNoiseFloor * 0.06f);
    const auto open = sidechainKeyEnv >= keyThreshold;

    // Each open sample reloads the hold. The countdown starts on the first closed sample, so a
    // hold of 3 ducks two more samples after the key closes.
    if (open)
        sidechainKeyHoldSamples = rates.sidechainHoldSamples;
    else if (sidechainKeyHoldSamples > 0)
        --sidechainKeyHoldSamples;

    return open || sidechainKeyHoldSamples > 0 ? 1.0f - block.sidechainGate : 1.0f;
}
