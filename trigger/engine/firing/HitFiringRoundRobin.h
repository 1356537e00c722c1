#pragma once
#include <array>
#include <cstdint>

namespace kestorpad
{
/** Round-robin choice per slot and velocity layer (Cycle, Random, Random
    No-Repeat) and the idle clock of the Threshold Timeout reset. Audio thread. */
class RoundRobinSelector
{
public:
    enum Mode { cycle = 0, random = 1, randomNoRepeat = 2 };
    enum ResetMode { resetOff = 0, resetHostTransport = 1, resetThresholdTimeout = 2 };
    static constexpr int slots = 4;
    static constexpr int layers = 12;
    static constexpr uint32_t initialSeed = 0x9E3779B9u;
    static constexpr int maximumIdleSamples = 2147483646;

    /** "rrMode" rounded: 0 Cycle, 1 Random, anything else Random No-Repeat. */
    static Mode modeFromParameter (float raw) noexcept;

    /** Counters to 0, last choices to -1, idle clock to 0. */
    void reset() noexcept;
    void seed (uint32_t state) noexcept { randomState = state; }

    /** Index 0..count-1 of the sample to play for this slot and layer. */
    int choose (int slot, int layer, int count, Mode mode) noexcept;

    /** xorshift32; a zero state is replaced first. */
    uint32_t nextRandom() noexcept;

    /** Per sample: advances the idle clock and, under Threshold Timeout, resets the
        round robins once timeoutSamples have passed without a voice start. */
    void tickIdleClock (bool thresholdTimeout, int timeoutSamples) noexcept;
    void noteVoiceStarted() noexcept { samplesSinceVoiceStart = 0; }

    int getSamplesSinceVoiceStart() const noexcept { return samplesSinceVoiceStart; }
    int getLastChoice (int slot, int layer) const noexcept;
    uint32_t getRandomState() const noexcept { return randomState; }

private:
    static int scaled (uint32_t random, int count) noexcept { return (int) (((uint64_t) random * (uint64_t) count) >> 32); }

    std::array<std::array<uint32_t, layers>, slots> cycleCounters {};
    std::array<std::array<int, layers>, slots> lastChoice {};   // 0 until the first reset
    uint32_t randomState = initialSeed;
    int samplesSinceVoiceStart = 0;
};
} // namespace kestorpad
