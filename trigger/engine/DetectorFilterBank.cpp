/*
 * Builds and retunes the detector's biquads. Preparation gives each channel of each pair its own
 * coefficient object; later cutoff changes overwrite the values inside those objects, and do
 * nothing until preparation has run.
 */
#include "DetectorFilterBank.h"
#include "DetectorMath.h"

namespace
{
// Rows stand in the order of the Pair enum, because prepare looks them up by pair number.
struct PairDesign
{
    bool highPass;
    float cutoffHz;
};

// Starting cutoffs; the input pairs follow the parameters from the first block on.
constexpr PairDesign pairDesigns[DetectorFilterBank::pairCount] = {
    { true, 58.0f }, { false, 20000.0f }, { true, 28.0f },
    { true, 58.0f }, { false, 20000.0f },
    { false, 180.0f }, { true, 140.0f }, { false, 2200.0f }, { true, 1800.0f }
};
} // namespace

void DetectorFilterBank::prepare (double sampleRate)
{
    for (size_t channel = 0; channel < 2; ++channel)
    {
        for (size_t pair = 0; pair < (size_t) pairCount; ++pair)
        {
            const auto& design = pairDesigns[pair];
            auto& filter = filters[pair][channel];
            filter.coefficients = design.highPass ? makeHighPassCoefficients (sampleRate, design.cutoffHz)
                                                  : makeLowPassCoefficients (sampleRate, design.cutoffHz);
            // Comes after the coefficients, since a JUCE filter sizes its state by their order.
            filter.reset();
        }
    }

    prepared = true;
}

void DetectorFilterBank::setInputHighPass (double sampleRate, float cutoffHz) noexcept
{
    if (! prepared)
        return;

    // Computed once and written to both paths, so the detector and the sidechain keep the same
    // cutoff.
    const auto values = computeHighPassCoefficients (sampleRate, cutoffHz);
    assign (inputHighPass, values);
    assign (sidechainHighPass, values);
}

void DetectorFilterBank::setInputLowPass (double sampleRate, float cutoffHz) noexcept
{
    if (! prepared)
        return;

    const auto values = computeLowPassCoefficients (sampleRate, cutoffHz);
    assign (inputLowPass, values);
    assign (sidechainLowPass, values);
}

void DetectorFilterBank::reset() noexcept
{
    for (auto& pair : filters)
        for (auto& filter : pair)
            if (filter.coefficients != nullptr)
                filter.reset();
}

void DetectorFilterBank::assign (Pair pair, const std::array<float, 6>& values) noexcept
{
    // Writes through the pointer, which must not be null here; the callers' check of prepared
    // ensures that.
    for (auto& filter : filters[(size_t) pair])
        assignBiquadCoefficients (*filter.coefficients, values);
}
