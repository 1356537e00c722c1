#pragma once
#include <juce_core/juce_core.h>

// What the indicator strip's cells say, from the parameters' raw values, and
// the part of the waveform overview that the WAVE cell shows. Pure functions.

namespace kestorpad
{
/** A choice parameter's index: its raw value rounded to the nearest integer. */
int choiceIndexOf (float rawValue) noexcept;

/** "CYCLE", "RANDOM", "NOREP" for the round-robin modes 0, 1, 2 (and above). */
juce::String roundRobinModeText (int index);

/** "OFF", "HOST", "TIMEOUT" for the round-robin resets 0, 1, 2 (and above). */
juce::String roundRobinResetText (int index);

/** "ON" above 0.5, else "OFF". */
juce::String phaseText (float rawPhaseInvert);

/** The high-pass cutoff as whole hertz: "58Hz". */
juce::String highPassText (float hertz);

/** The low-pass cutoff in kHz with one decimal: "20.0kHz". */
juce::String lowPassText (float hertz);

/** LINK is on only with at least one partner selected and the mode "Hard" (index 0). */
bool isInstanceLinkOn (bool anyPartnerSelected, int linkModeIndex) noexcept;

/** The points of the overview that the WAVE cell draws. */
struct WaveformWindow
{
    int start = 0;
    int length = 0;
};

/** Up to 192 points (at least 24, never more than there are) with the first
    largest absolute value a fifth of the way in. */
WaveformWindow findWaveformWindow (const float* points, int count) noexcept;
} // namespace kestorpad
