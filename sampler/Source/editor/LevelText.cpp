/*
 * Turns dB levels and linear peaks into the editor's meter colours and texts, through functions
 * that share only the four constant colours.
 */
#include "LevelText.h"

namespace zolvadeck
{
namespace
{
const juce::Colour meterGreen (68, 191, 53);
const juce::Colour meterYellow (198, 191, 60);
const juce::Colour meterOrange (216, 137, 38);
const juce::Colour meterRed (155, 41, 45);
} // namespace

juce::Colour meterColourForDb (float db)
{
    if (db < -60.0f)
        return meterGreen;

    const auto x = juce::jmin (db, 12.0f);
    if (x > 0.0f)
        return meterRed;
    // At -6 dB the factor is 6 / 12 = 0.5, halfway from yellow to orange.
    if (x >= -12.0f)
        return meterYellow.interpolatedWith (meterOrange, (x + 12.0f) / 12.0f);
    if (x >= -36.0f)
        return meterGreen.interpolatedWith (meterYellow, (x + 36.0f) / 24.0f);
    return meterGreen;
}

juce::String formatDb (float db)
{
    const auto v = db < -60.0f ? -60.0f : juce::jmin (db, 12.0f);
    const auto text = juce::String (v, 1);
    // The sign follows the unrounded value, so 0.04 gives "+0.0".
    return v > 0.0f ? "+" + text : text;
}

float cellPeakDb (float peak)
{
    if (peak <= 1.0e-6f)
        return -60.0f;
    return juce::jmax (-60.0f, 20.0f * std::log10 (peak));
}
} // namespace zolvadeck
