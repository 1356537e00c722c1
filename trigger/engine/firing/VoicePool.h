#pragma once
#include "Voice.h"
#include "LayerSet.h"
#include <array>

namespace kestorpad
{
/** The 32 one-shot voices: start with oldest-voice stealing, and
    span-by-span rendering from the block's layer sets. Audio thread; no allocation. */
class VoicePool
{
public:
    static constexpr int size = 32;
    using BlockSets = std::array<const LayerSet*, 4>;

    /** Layer and matrix row of a voice that just started. */
    struct Started
    {
        int layer = 0;
        int roundRobin = 0;
    };

    /** All voices idle: inactive, every number 0, gain 1. */
    void reset() noexcept;

    /** Starts the sample on a free voice or, with all busy, on the one started
        first (overwritten at once, no fade). False when the material is missing. */
    bool start (int slot, const LayerSet* set, int layer, int sampleIndex, float gain, Started& started) noexcept;

    /** Forgets where each voice reads. Called at every block start: a set freed
        since the last block may be replaced by another at the same address. */
    void beginBlock() noexcept { resolved.fill (ResolvedSample {}); }

    /** Adds one frame of every sounding voice to wet. A mono sample feeds both
        channels; the sign is + when phaseInvert matches the sample's own polarity
        flag. Voices whose material is gone or used up stop. */
    void render (const BlockSets& sets, bool phaseInvert, float& wetLeft, float& wetRight) noexcept;

    /** Span rendering: the voices of frames 0..numFrames-1 of a span are added to
        wetLeft/wetRight (which the caller clears) voice by voice rather than frame by
        frame, which gives every frame the same sum in the same order (voice 0 first).
        Between beginSpan and finishSpan the caller names its current frame with
        setFrame; a start or reset first renders every frame before it, so a voice
        started at frame f sounds from f on, exactly as with per-frame rendering. */
    void beginSpan (const BlockSets& sets, bool phaseInvert, float* wetLeft, float* wetRight) noexcept;
    void setFrame (int frame) noexcept { span.currentFrame = frame; }
    void finishSpan (int numFrames) noexcept;

    const std::array<Voice, size>& getVoices() const noexcept { return voices; }
    int countActive() const noexcept;
    int64_t getNextSerial() const noexcept { return serialCounter; }

private:
    /** Where a sounding voice reads, looked up once per block rather than every frame. */
    struct ResolvedSample
    {
        const LayerSet* set = nullptr;   // the set it was found in; nullptr until looked up
        const float* left = nullptr;
        const float* right = nullptr;
        int numSamples = 0;
        bool invertPolarity = false;
    };

    /** The span being rendered: its block material and wet buffers, and how far it is done. */
    struct Span
    {
        BlockSets sets {};
        bool phaseInvert = false;
        float* wetLeft = nullptr;   // nullptr outside a span
        float* wetRight = nullptr;
        int renderedFrames = 0;
        int currentFrame = 0;       // the caller's frame, set by setFrame
    };

    int pickVoice() const noexcept;
    static bool resolve (const Voice& voice, const LayerSet* set, ResolvedSample& resolved) noexcept;
    void renderSpanUpTo (int frame) noexcept;
    void renderVoice (size_t index, int from, int to) noexcept;

    std::array<Voice, size> voices {};
    std::array<ResolvedSample, size> resolved {};
    Span span;
    int64_t serialCounter = 1;   // never reset
};
} // namespace kestorpad
