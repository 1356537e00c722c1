/*
 * Turns raw parameter values into the indicator strip's labels and picks the stretch of waveform
 * worth showing. The functions share no state and do not call each other, so a caller may use them
 * in any order.
 */
#include "IndicatorTexts.h"
#include <cmath>

namespace kestorpad
{
int choiceIndexOf (float rawValue) noexcept
{
    return juce::roundToInt (rawValue);
}

juce::String roundRobinModeText (int index)
{
    return index == 0 ? "CYCLE" : (index == 1 ? "RANDOM" : "NOREP");
}

juce::String roundRobinResetText (int index)
{
    return index == 0 ? "OFF" : (index == 1 ? "HOST" : "TIMEOUT");
}

juce::String phaseText (float rawPhaseInvert)
{
    return rawPhaseInvert > 0.5f ? "ON" : "OFF";
}

juce::String highPassText (float hertz)
{
    return juce::String (juce::roundToInt (hertz)) + "Hz";
}

juce::String lowPassText (float hertz)
{
    return juce::String ((double) hertz * 0.001, 1) + "kHz";
}

bool isInstanceLinkOn (bool anyPartnerSelected, int linkModeIndex) noexcept
{
    return anyPartnerSelected && linkModeIndex == 0;
}

WaveformWindow findWaveformWindow (const float* points, int count) noexcept
{
    constexpr int shortestWindow = 24;
    constexpr int longestWindow = 192;

    const auto n = juce::jmax (0, count);
    // The strict comparison below keeps the earlier of two equal peaks. With a count of 0 or less
    // the loop does not run and no point is read.
    int peak = 0;

    for (int i = 1; i < n; ++i)
        if (std::abs (points[i]) > std::abs (points[peak]))
            peak = i;

    // An overview is 256 points or none; a shorter one is shown whole.
    const auto length = juce::jmin (n, juce::jmax (shortestWindow, juce::jmin (n, longestWindow)));
    // With 256 points and the peak at 100 the window is 192 long and starts at 100 - 38 = 62. A
    // peak at 250 asks for 212 and is held at 64, so the window ends with the data.
    return { juce::jlimit (0, juce::jmax (0, n - length), peak - length / 5), length };
}
} // namespace kestorpad
