/*
 * Picks which sample of a slot and layer plays next and keeps the memory that choice needs. The
 * mode comes from a raw parameter value, choose turns it into an index through a play counter or
 * the random generator, and the last index is stored for the no-repeat mode. The idle clock counts
 * samples between voice starts and can clear that memory; the generator state survives a reset.
 */
#include "HitFiringRoundRobin.h"
#include <juce_core/juce_core.h>
#include <cmath>

namespace kestorpad
{
RoundRobinSelector::Mode RoundRobinSelector::modeFromParameter (float raw) noexcept
{
    // In the default rounding mode halves go to the even neighbour: 0.5 gives cycle, 1.5 gives
    // randomNoRepeat.
    const auto rounded = (int) std::nearbyint (raw);
    return rounded == 0 ? cycle : (rounded == 1 ? random : randomNoRepeat);
}

void RoundRobinSelector::reset() noexcept
{
    for (auto& row : cycleCounters)
        row.fill (0);
    for (auto& row : lastChoice)
        row.fill (-1);
    samplesSinceVoiceStart = 0;
}

uint32_t RoundRobinSelector::nextRandom() noexcept
{
    // Xorshift maps 0 to 0, so a zero state would return 0 forever.
    uint32_t x = randomState != 0 ? randomState : 0x6D2B79F5u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    randomState = x;
    return x;
}

int RoundRobinSelector::choose (int slot, int layer, int count, Mode mode) noexcept
{
    const auto s = (size_t) juce::jlimit (0, slots - 1, slot);
    const auto l = (size_t) juce::jlimit (0, layers - 1, layer);
    int choice = 0;

    if (count > 1)
    {
        switch (mode)
        {
            case cycle:
                choice = (int) (cycleCounters[s][l]++ % (uint32_t) count);
                break;
            case random:
                choice = scaled (nextRandom(), count);
                break;
            case randomNoRepeat:
            {
                const int last = lastChoice[s][l];
                if (last < 0 || last >= count)
                    choice = scaled (nextRandom(), count);
                else if (count == 2)
                    choice = last > 0 ? 0 : 1;
                else
                {
                    // Draws from one index fewer and steps over last: with count 4 and last 1,
                    // draws 0, 1, 2 become 0, 2, 3.
                    const int other = scaled (nextRandom(), count - 1);
                    choice = other < last ? other : other + 1;
                }
                break;
            }
        }
    }
    else if (mode == cycle)
    {
        ++cycleCounters[s][l];   // a single sample still counts as played
    }

    lastChoice[s][l] = choice;
    return choice;
}

void RoundRobinSelector::tickIdleClock (bool thresholdTimeout, int timeoutSamples) noexcept
{
    // Capped before the next increment could overflow the int.
    samplesSinceVoiceStart = std::min (samplesSinceVoiceStart + 1, maximumIdleSamples);
    if (thresholdTimeout && samplesSinceVoiceStart >= std::max (1, timeoutSamples))
        reset();
}

int RoundRobinSelector::getLastChoice (int slot, int layer) const noexcept
{
    return lastChoice[(size_t) juce::jlimit (0, slots - 1, slot)][(size_t) juce::jlimit (0, layers - 1, layer)];
}
} // namespace kestorpad
