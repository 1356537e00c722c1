#pragma once
#include <juce_graphics/juce_graphics.h>

// Levels in dB as the editor shows them: meter colours and cell texts.
namespace zolvadeck
{
// Green up to -36 dB, green to yellow up to -12, yellow to orange up to 0,
// red above 0; below -60 green.
juce::Colour meterColourForDb (float db);

// The level with one decimal place, held to -60..+12, with "+" above 0
// (-75 gives "-60.0", 3.04 gives "+3.0").
juce::String formatDb (float db);

// 20 log10 of a linear peak, -60 at or below 1e-6 and never below -60: the
// level a take-grid cell shows.
float cellPeakDb (float peak);
} // namespace zolvadeck
