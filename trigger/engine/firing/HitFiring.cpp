/*
 * Works out one strength, gain and velocity per hit, then picks a layer, sample and final gain for
 * each slot that can sound. fire() sends the peak level through smoothStrength(), voiceGain() and
 * layerVelocity() once, then calls levelCompensatedGain() per slot. These read the parameters
 * beginBlock() stored, so it has to run first in a block. Smoothed strength, previous strength and
 * gain, and the last fired onset carry over, so the order of hits matters.
 */
#include "HitFiring.h"
#include "LayerSetPublisher.h"
#include <cmath>

namespace kestorpad
{
namespace
{
constexpr float levelingGainTrim = 0.70794578f;   // 10^-0.15
constexpr float levelFloor = 1.0e-4f;
} // namespace

HitFiring::BlockParameters HitFiring::makeBlockParameters (float leveling, float velocityCurve, float rrMode,
                                                           float rrReset, float phaseInvert, double sampleRate) noexcept
{
    BlockParameters p;
    p.leveling = juce::jlimit (0.0f, 1.0f, leveling);
    p.velocityCurve = juce::jlimit (-1.0f, 1.0f, velocityCurve);
    p.roundRobinMode = RoundRobinSelector::modeFromParameter (rrMode);
    p.roundRobinReset = (int) std::nearbyint (rrReset);
    p.phaseInvert = phaseInvert > 0.5f;
    // 0.45 s in samples, 21600 at 48 kHz; the lower bound keeps the count at 1 even for a sample
    // rate of 0.
    p.timeoutSamples = std::max (1, LayerMap::roundHalfEven (sampleRate * 0.45));
    return p;
}

void HitFiring::beginBlock (const BlockParameters& p) noexcept
{
    params = p;
    voices.beginBlock();
    // exchange() reads and clears the flag in one step, so a request arriving just afterwards
    // stays set for the next block.
    if (roundRobinResetRequested.exchange (false, std::memory_order_acq_rel))
        roundRobin.reset();
}

void HitFiring::resetHitState() noexcept
{
    lastFireTimingSample = -1;
    smoothedStrength = 0.0f;
    smoothedStrengthValid = false;
    previousHitStrength = previousHitGain = 0.0f;
    previousHitValid = false;
}

void HitFiring::prepare (uint32_t randomSeed) noexcept
{
    resetHitState();
    roundRobinResetRequested.store (false);
    roundRobin.reset();
    roundRobin.seed (randomSeed);
    voices.reset();
}

void HitFiring::tickRoundRobinClock() noexcept
{
    roundRobin.tickIdleClock (params.roundRobinReset == RoundRobinSelector::resetThresholdTimeout, params.timeoutSamples);
}

// Blends the hit with the average as it stood before this hit, then updates the average, faster
// upward than downward. Average 0.5, strength 1.0 and leveling 0.5 return 0.75 and move the
// average to 0.64. It is kept up at leveling 0 too, ready for when leveling is raised.
float HitFiring::smoothStrength (float d) noexcept
{
    const float b = params.leveling;
    if (! smoothedStrengthValid)
    {
        smoothedStrength = d;
        smoothedStrengthValid = true;
        return d;
    }
    const float x = b > 0.0f ? d + (smoothedStrength - d) * b : d;
    smoothedStrength += (d - smoothedStrength) * (d > smoothedStrength ? 0.28f : 0.08f);
    return x;
}

float HitFiring::voiceGain (float e) const noexcept
{
    const float b = params.leveling;
    if (b <= 0.0f)
        return juce::jlimit (0.0f, 1.2f, e);

    float f = juce::jlimit (0.0f, 1.2f, e * levelingGainTrim);
    if (previousHitValid)
    {
        // A hit close in strength to the previous one keeps within 4 % of its gain.
        const float ratio = e / std::max (previousHitStrength, levelFloor);
        // After a hit of strength 0.8 and gain 0.6, one of 0.9 has ratio 1.125; its 0.637 is held
        // to 0.624.
        if (ratio >= 0.88f && ratio <= 1.14f)
            f = f < 0.96f * previousHitGain ? 0.96f * previousHitGain : std::min (f, 1.04f * previousHitGain);
    }
    return f + (1.0f - f) * b;
}

float HitFiring::layerVelocity (float e) const noexcept
{
    const float b = params.leveling;
    float v = juce::jlimit (0.0f, 1.0f, (1.0f - b) * juce::jlimit (0.0f, 1.0f, e) + b);
    const float c = params.velocityCurve;
    if (std::abs (c) >= levelFloor)
    {
        // The exponent runs from 1 to 5. At curve 0.5 it is 3, lifting velocity 0.5 to 0.875; at
        // -0.5 the same velocity drops to 0.125. The ends 0 and 1 stay put.
        const float p = 1.0f + 4.0f * std::abs (c);
        v = c > 0.0f ? 1.0f - std::pow (1.0f - v, p) : std::pow (v, p);
    }
    return v;
}

float HitFiring::levelCompensatedGain (const LayerSet& set, int layer, double aimed, float f) const noexcept
{
    const auto& rms = set.normalisedRms;
    const auto& peak = set.normalisedPeak;
    const auto level = [] (const std::vector<float>& values, int i) { return juce::isPositiveAndBelow (i, (int) values.size()) ? values[(size_t) i] : 0.0f; };

    if (params.leveling > 0.001f)
    {
        // An empty aimed-at layer replaced by a neighbour plays at the aimed position's level.
        const auto lower = std::floor (aimed);
        const int i0 = lower < 0.0 ? 0 : std::min ((int) lower, 11);
        const int i1 = lower < 0.0 ? 1 : std::min (i0 + 1, 11);
        const float q = juce::jlimit (0.0f, 1.0f, (float) (aimed - i0));
        const float chosen = level (rms, layer);
        if (chosen > levelFloor)
        {
            // Interpolates between the two layers around the aimed position: at 3.4, RMS values
            // 0.2 and 0.3 give 0.24. If the chosen layer has 0.4, the gain is scaled by 0.6.
            const float aimedLevel = level (rms, i0) + (level (rms, i1) - level (rms, i0)) * q;
            return juce::jlimit (0.35f, 2.5f, aimedLevel / chosen) * f;
        }
        return f;
    }

    // Without leveling every layer plays at the loudest layer's peak.
    const float chosenPeak = level (peak, layer);
    // A peak of 0.25 is raised fourfold; the limit of 16 stops near-silent layers from being
    // boosted without end.
    return chosenPeak > levelFloor ? f * juce::jlimit (0.5f, 16.0f, 1.0f / chosenPeak) : f;
}

FiredHit HitFiring::fire (const PendingHit& hit, const VoicePool::BlockSets& sets, const SlotControls& controls,
                          int64_t timingNow) noexcept
{
    FiredHit result;
    const int64_t onset = hit.onsetSample >= 0 ? hit.onsetSample : timingNow;
    // Only a hit whose onset lies after the last fired onset may fire.
    if (lastFireTimingSample >= 0 && onset - lastFireTimingSample < 1)
        return result;

    const float d = juce::jlimit (0.0f, 1.5f, hit.peakLevel);
    const float e = juce::jlimit (0.0f, 1.5f, smoothStrength (d));
    const float f = voiceGain (e);
    const float v = layerVelocity (e);

    for (int s = 0; s < 4; ++s)
    {
        const auto* set = sets[(size_t) s];
        if (controls[(size_t) s].muted || ! isLoaded (set))
            continue;

        const auto range = LayerMap::getSlotLayerRange (*set, controls[(size_t) s].rangeStart, controls[(size_t) s].rangeEnd);
        const double aimed = range.low + (double) (range.high - range.low) * (double) v;
        // The range 2..7 at velocity 0.75 aims at 5.75, so layer 6 is the target. The unrounded
        // position is kept for the level compensation below.
        const int layer = LayerMap::chooseFilledLayer (*set, LayerMap::roundHalfEven (aimed), range);
        if (layer < 0)
            continue;

        const float gain = levelCompensatedGain (*set, layer, aimed, f);
        const auto count = (int) set->layers[(size_t) layer].samples.size();
        const int index = roundRobin.choose (s, layer, count, params.roundRobinMode);

        VoicePool::Started started;
        if (! voices.start (s, set, layer, index, gain, started))
            continue;
        roundRobin.noteVoiceStarted();

        if (! result.fired)
        {
            result.fired = true;
            result.layer = started.layer;
            result.roundRobin = started.roundRobin;
            result.gain = gain;
        }
        result.slotMask |= 1u << s;
        result.slotLayers[(size_t) s] = started.layer;
        result.slotRoundRobins[(size_t) s] = started.roundRobin;
    }

    // When no voice started, the last onset and previous hit stay as they were, so another hit
    // with this onset can still fire. The smoothed strength has already taken this hit in.
    if (! result.fired)
        return result;

    result.onsetSample = onset;
    result.hitStrength = juce::jlimit (0.0f, 1.0f, hit.peakLevel);
    result.hitVelocity = juce::jlimit (0.0f, 1.0f, e);
    previousHitStrength = e;
    previousHitGain = result.gain;
    previousHitValid = true;
    lastFireTimingSample = onset;
    return result;
}

// Ignores the slot's mute and leaves the smoothing, previous hit and last onset untouched, so a
// preview does not alter the next hit's gain. A slot outside 0..3 is clamped to the nearest one.
bool HitFiring::playCellPreview (const VoicePool::BlockSets& sets, int slot, int layer, int sampleIndex,
                                 const SlotControl& control, VoicePool::Started& started) noexcept
{
    const auto* set = sets[(size_t) juce::jlimit (0, 3, slot)];
    if (! isLoaded (set))
        return false;
    const auto range = LayerMap::getSlotLayerRange (*set, control.rangeStart, control.rangeEnd);
    const int filled = LayerMap::chooseFilledLayer (*set, layer, range);
    if (filled < 0)
        return false;
    if (! voices.start (juce::jlimit (0, 3, slot), set, filled, sampleIndex, 1.0f, started))
        return false;
    roundRobin.noteVoiceStarted();
    return true;
}
} // namespace kestorpad
