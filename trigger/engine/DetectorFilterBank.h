#pragma once
#include <juce_dsp/juce_dsp.h>
#include <array>

/** The detector's nine stereo biquad pairs: the user's input high-pass and
    low-pass (detector and sidechain paths), the fixed rumble high-pass and the
    three analysis bands. One filter per channel; a channel above 1 uses channel 1. */
class DetectorFilterBank
{
public:
    enum Pair
    {
        inputHighPass = 0,
        inputLowPass,
        rumbleHighPass,
        sidechainHighPass,
        sidechainLowPass,
        lowBandLowPass,
        midBandHighPass,
        midBandLowPass,
        highBandHighPass,
        pairCount
    };

    /** Builds every pair for the rate at its starting cutoff and clears the states.
        Allocates: call only from preparation, never while processing. */
    void prepare (double sampleRate);

    /** New cutoffs for the input high-pass (pairs 0 and 3) or low-pass (1 and 4),
        written in place without allocating; the filter states carry on. */
    void setInputHighPass (double sampleRate, float cutoffHz) noexcept;
    void setInputLowPass (double sampleRate, float cutoffHz) noexcept;

    /** Clears every filter state; the coefficients stay. */
    void reset() noexcept;

    bool isPrepared() const noexcept { return prepared; }

    float process (Pair pair, int channel, float sample) noexcept
    {
        return filters[(size_t) pair][(size_t) (channel > 0 ? 1 : 0)].processSample (sample);
    }

private:
    using Filter = juce::dsp::IIR::Filter<float>;
    void assign (Pair pair, const std::array<float, 6>& values) noexcept;

    std::array<std::array<Filter, 2>, pairCount> filters;
    bool prepared = false;
};
