/*
 * Renders blocks on its own thread and paces them against a steady clock until stop is called or
 * the capacity is filled. The caller's thread talks to it through atomics and the renderer, and
 * collects the recording after stop has joined the thread.
 */
#include "RealtimePlayback.h"
#include <chrono>

namespace kpadhost
{
RealtimePlayback::RealtimePlayback (std::vector<juce::AudioProcessor*> plugins, const RenderRequest& request,
                                    HostPlayHead* playHead, double rate, int capacityFrames)
    : renderer (std::move (plugins), request, playHead),
      outputs (renderer.makeOutputs (capacityFrames)),
      sampleRate (rate),
      capacity (capacityFrames)
{
}

RealtimePlayback::~RealtimePlayback()
{
    // Destroying a std::thread that is still joinable would terminate the program.
    stop();
}

void RealtimePlayback::start()
{
    stopRequested = false;
    thread = std::thread ([this] { run(); });
}

void RealtimePlayback::stop()
{
    stopRequested = true;

    if (thread.joinable())
        thread.join();
}

void RealtimePlayback::run()
{
    using Clock = std::chrono::steady_clock;
    const auto startTime = Clock::now();
    int played = 0;

    while (! stopRequested.load() && played < capacity)
    {
        const auto n = renderer.nextBlockSize (capacity - played);
        renderer.renderBlock (played, n, outputs);
        played += n;
        framesPlayed.store (played);

        // Due times come from the frame count, so rounding never makes the pace drift.
        const auto due = startTime + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> ((double) played / sampleRate));

        // At 48000 Hz, 480 played frames are due 10 ms after the start. A late block skips the
        // sleep, so the following ones can catch up.
        if (Clock::now() > due)
            ++lateBlocks;
        else
            std::this_thread::sleep_until (due);
    }

    finished = true;
}

void RealtimePlayback::removePlugin (size_t index)
{
    renderer.skipPlugin (index);

    // A block that began before the skip may still be inside the plug-in: wait until it is whole.
    const auto seen = renderer.getBlocksRendered();

    // Without the finished check this would wait forever once playback had ended, as no further
    // block comes.
    while (renderer.getBlocksRendered() == seen && thread.joinable() && ! finished.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

std::vector<juce::AudioBuffer<float>> RealtimePlayback::takeOutputs()
{
    const auto played = framesPlayed.load();

    // Trims each buffer from the full capacity to the played length, keeping its content.
    for (auto& output : outputs)
        output.setSize (output.getNumChannels(), played, true);

    // Moves the recording out, so it can be taken only once.
    return std::move (outputs);
}
} // namespace kpadhost
