#pragma once
#include "BlockRenderer.h"
#include <atomic>
#include <thread>

namespace kpadhost
{
/** A timer-driven audio device: an audio thread of its own processes one block, then sleeps
    until the block's due time, so the plug-ins run at real-time pace as under a sound card.
    The inputs loop; the play head moves on with every block. What each plug-in puts out is
    recorded into buffers allocated up front, so the audio thread allocates nothing of its own. */
class RealtimePlayback
{
public:
    /** Records at most `capacityFrames` frames; playback stops by itself there. */
    RealtimePlayback (std::vector<juce::AudioProcessor*> plugins, const RenderRequest& request,
                      HostPlayHead* playHead, double sampleRate, int capacityFrames);
    ~RealtimePlayback();

    void start();

    /** Stops the audio thread after its current block and waits for it. */
    void stop();

    int getFramesPlayed() const noexcept     { return framesPlayed.load(); }
    bool hasFinished() const noexcept        { return finished.load(); }

    /** After stop: blocks that ended later than their due time (a real device would drop out). */
    int getLateBlocks() const noexcept       { return lateBlocks; }
    const AudioThreadCounts& getCounts() const noexcept { return renderer.getCounts(); }

    /** Stops calling the plug-in (its output is silent from then on) and returns once the
        audio thread can no longer be inside it, so the caller may unload it. */
    void removePlugin (size_t index);

    /** After stop: each plug-in's output, as long as what was played. */
    std::vector<juce::AudioBuffer<float>> takeOutputs();

private:
    void run();

    SideBySideRenderer renderer;
    std::vector<juce::AudioBuffer<float>> outputs;
    double sampleRate;
    int capacity;
    std::thread thread;
    std::atomic<bool> stopRequested { false }, finished { false };
    std::atomic<int> framesPlayed { 0 };
    int lateBlocks = 0;
};
} // namespace kpadhost
