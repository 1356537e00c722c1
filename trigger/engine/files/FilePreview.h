#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The sample browser's file preview, handed from the message thread to the
    audio thread without a lock.

    The buffer is published through an atomic raw pointer. The audio thread
    announces the buffer it plays in a hazard pointer for the length of a
    block; a replaced buffer waits on a retired list until no hazard names it
    and is freed by a publishing or collecting thread, never by the audio
    thread. Stopping from the message thread is a request that the audio
    thread consumes, so the play position has a single writer. */
class FilePreview
{
public:
    using Buffer = juce::AudioBuffer<float>;

    FilePreview() = default;
    ~FilePreview();

    // Message or host thread -------------------------------------------------

    /** Hands a new buffer over; the audio thread restarts the preview with it at its next sample. */
    void publish (std::unique_ptr<Buffer> buffer);

    /** Asks the audio thread to stop playing (position and length back to 0). */
    void requestStop() noexcept;

    /** Frees retired buffers the audio thread no longer reads. */
    void collectRetired();

    int retiredCount() const;

    // Audio thread -----------------------------------------------------------

    /** Block start: takes the current buffer for this block. */
    void beginBlock() noexcept;

    /** Per sample, first: consumes a stop request, then a hand-over. */
    void takeRequests() noexcept;

    /** Adds the next preview frame to the wet signal, unscaled; stops at the end. */
    void mixInto (float& wetLeft, float& wetRight) noexcept;

    /** Block end: drops the block's hold on the buffer. */
    void endBlock() noexcept;

    bool isPlaying() const noexcept { return playing; }
    int getPosition() const noexcept { return position; }

private:
    const Buffer* acquire() noexcept;
    void freeUnreferenced();   // caller holds retireMutex

    std::atomic<Buffer*> current { nullptr };
    std::atomic<const Buffer*> hazard { nullptr };
    std::atomic<bool> ready { false };
    std::atomic<bool> stopRequested { false };

    // Audio thread only
    const Buffer* holder = nullptr;
    bool playing = false;
    int position = 0;
    int length = 0;

    mutable std::mutex retireMutex;   // publishing threads only; never the audio thread
    std::vector<std::unique_ptr<Buffer>> retired;

    JUCE_DECLARE_NON_COPYABLE (FilePreview)
};
