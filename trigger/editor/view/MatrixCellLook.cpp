/*
 * Derives a matrix cell's colour and strengths from its state, without drawing anything. Ordinals
 * are worked out for the whole matrix first, then passed with the number of filled layers to the
 * colour function.
 */
#include "MatrixCellLook.h"
#include "ValueMappings.h"

namespace kestorpad
{
std::array<int, 12> filledLayerOrdinals (const MatrixCellStates& cells) noexcept
{
    std::array<int, 12> ordinals {};
    int next = 0;

    for (int layer = 0; layer < 12; ++layer)
    {
        bool filled = false;
        for (int roundRobin = 0; roundRobin < 5; ++roundRobin)
            filled = filled || cells[(size_t) (layer + 12 * roundRobin)].occupied;

        ordinals[(size_t) layer] = filled ? next++ : -1;
    }

    return ordinals;
}

juce::Colour matrixCellColour (bool missing, int ordinal, int filledLayers, float curve) noexcept
{
    if (missing)
        return MatrixColours::missingCell;

    // Layers 2, 5 and 9 filled give ordinals 0, 1, 2 and positions 0, 0.5, 1 before the curve. A
    // single filled layer takes position 0, which also avoids dividing by zero.
    const auto position = filledLayers >= 2 && ordinal >= 0 ? (float) ordinal / (float) (filledLayers - 1) : 0.0f;
    return MatrixColours::softestLayer.interpolatedWith (MatrixColours::loudestLayer,
                                                         applyVelocityCurve (position, juce::jlimit (-1.0f, 1.0f, curve)));
}

float matrixCellOpacity (bool muted, bool enabled, bool inRange) noexcept
{
    const auto base = enabled ? (inRange ? 1.0f : 0.28f) : (inRange ? 0.58f : 0.34f);
    return (muted ? 0.34f : 1.0f) * base;
}

float matrixCellShadeAlpha (bool muted, bool enabled, bool inRange) noexcept
{
    // Muting is tested first, so a muted cell gets the same shade whether it is enabled or not.
    if (muted)
        return inRange ? 0.44f : 0.6f;
    if (! enabled)
        return inRange ? 0.3f : 0.46f;
    return inRange ? 0.0f : 0.62f;
}

juce::uint8 alphaByte (float factor) noexcept
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (255.0f * factor));
}
} // namespace kestorpad
