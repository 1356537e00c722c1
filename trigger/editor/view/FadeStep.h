#pragma once
#include <cmath>

namespace kestorpad
{
/** The smallest move of an animated value that is worth a repaint. */
constexpr float visibleFadeChange = 0.001f;

/** One tick of an animated value: value moves toward target by rate of the
    remaining gap. True when it moved by more than visibleFadeChange. */
inline bool stepFade (float& value, float target, float rate) noexcept
{
    const auto before = value;
    value += (target - value) * rate;
    return std::abs (value - before) > visibleFadeChange;
}
} // namespace kestorpad
