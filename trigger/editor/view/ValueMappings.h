#pragma once
#include <juce_core/juce_core.h>
#include "link/InstanceIdentity.h"   // instanceIdToLabel: the LINK popup's labels are the engine's

// Value shaping for drawing and the text inside a knob. Pure functions.

namespace kestorpad
{
/** The engine's velocity curve: v and c clamped to 0..1 and -1..1; v itself
    when |c| < 1e-4, else with p = 1 + 4|c|: 1 - (1 - v)^p for c > 0, v^p for c < 0. */
float applyVelocityCurve (float value, float curve) noexcept;

/** |level| (clamped to 0..1) placed linearly between the lowest and the highest
    detection threshold as amplitudes, clamped to 0..1. */
float thresholdRelativeLevel (float level) noexcept;

/** 1 - e^(-24 x) for x clamped to 0..1: spreads the quiet end of the scope. */
float meterCurve (float value) noexcept;

/** The text trimmed, with its first number written with one decimal and no
    trailing ".0" ("12.50 ms" gives "12.5 ms", "-0.04 dB" gives "0 dB");
    text without a number comes back trimmed. */
juce::String formatKnobValueText (const juce::String& text);
} // namespace kestorpad
