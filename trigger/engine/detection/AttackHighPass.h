#pragma once
#include <algorithm>
#include <cmath>

/** Two one-pole high-passes in a row on each input channel, ahead of the suppressor. A kick's
    low tail falls about 30 dB while a beater click or a stick attack passes: the onset placement
    reads it to find a new attack that the suppressor keeps out of the detector input. */
struct AttackHighPass
{
    static constexpr float cornerHz = 300.0f;

    void setSampleRate (double sampleRate) noexcept
    {
        coefficient = (float) std::exp (-2.0 * 3.14159265358979 * (double) cornerHz / std::max (1.0, sampleRate));
    }

    void reset() noexcept
    {
        for (auto* v : { lastInput, firstStage, lastFirstStage, secondStage })
            std::fill (v, v + 2, 0.0f);
    }

    /** One sample of a channel (0 or 1); returns its high-passed magnitude. */
    float process (int channel, float x) noexcept
    {
        firstStage[channel] = coefficient * (firstStage[channel] + x - lastInput[channel]);
        lastInput[channel] = x;
        secondStage[channel] = coefficient * (secondStage[channel] + firstStage[channel] - lastFirstStage[channel]);
        lastFirstStage[channel] = firstStage[channel];
        return std::abs (secondStage[channel]);
    }

    float coefficient = 0.0f;
    float lastInput[2] {}, firstStage[2] {}, lastFirstStage[2] {}, secondStage[2] {};
};
