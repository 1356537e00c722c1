#pragma once
#include <cmath>

namespace kestorpad
{
/** The smallest move of an animated value that is worth a repaint. */
constexpr float visibleFadeChange = 0.001f;

/** One tick of an animated value: value moves toward target by rate of the remaining gap, and
    lands on the target once a step would move it by no more than visibleFadeChange, so that a
    fade ends and its last repaint shows its end. True when the value changed. */
inline bool stepFade (float& value, float target, float rate) noexcept
{
    const auto before = value;
    const auto step = (target - value) * rate;
    value = std::abs (step) > visibleFadeChange ? value + step : target;
    return value != before;
}
} // namespace kestorpad
