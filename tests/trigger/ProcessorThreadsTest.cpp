/*
 * Runs processBlock on a second thread while the test's own thread publishes previews, changes
 * controls and opens, ticks and closes editors. Each test sets the layout and prepares the
 * processor before AudioThread starts, since its constructor begins processing at once. Block
 * counts pace the rounds, so changes overlap with real processing instead of finishing before it
 * starts. The audio thread is joined before the final checks, which then read settled state.
 */
#include "ProcessorTestSupport.h"
#include "PluginEditor.h"
#include "ManualEditorEnvironment.h"
#include <atomic>
#include <thread>

// Stress tests for the processor's hand-overs between the audio thread and the
// message thread; the ThreadSanitizer tree runs them (names start with Tsan).

using namespace ProcessorTest;

namespace
{
/** Runs processBlock on its own thread until stopped, as a host's audio thread would. */
class AudioThread
{
public:
    AudioThread (NewProjectAudioProcessor& p, int blockSize)
        : processor (p), thread ([this, blockSize] { run (blockSize); }) {}

    ~AudioThread() { stop(); }

    void stop()
    {
        // Safe to call twice: the destructor calls this again after a test's own stop, and
        // joinable() is then false.
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int getBlocks() const noexcept { return blocks.load(); }

private:
    void run (int blockSize)
    {
        const auto signal = makeSignal (2, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        while (running)
        {
            // Refilled each pass because processBlock writes its output over the same buffer.
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal[(size_t) c].data(), blockSize);

            processor.processBlock (buffer, midi);
            // Counted after the call returns, so a count of n means n finished blocks.
            ++blocks;
        }
    }

    NewProjectAudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    // Declared last, so running and blocks are initialised before the thread starts reading them.
    std::thread thread;
};

// The count is a total since the thread started, not a number of further blocks; if audio is
// already ahead, this returns at once.
void waitForBlocks (const AudioThread& audio, int count)
{
    while (audio.getBlocks() < count)
        std::this_thread::yield();
}
} // namespace

TEST_F (ProcessorFixture, TsanFilePreviewHandOverWhileProcessing)
{
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 64);
    AudioThread audio (processor, 64);

    for (int round = 0; round < 300; ++round)
    {
        // Alternates mono and stereo, with lengths from 10 to 509 samples, so some previews end
        // within one 64-sample block: round 14 gives 10 + 518 % 500 = 28.
        auto preview = std::make_unique<juce::AudioBuffer<float>> (1 + round % 2, 10 + (round * 37) % 500);
        preview->clear();
        processor.filePreview.publish (std::move (preview));

        if (round % 7 == 0)
            processor.filePreview.requestStop();

        if (round % 5 == 0)
            processor.filePreview.collectRetired();

        waitForBlocks (audio, round);
    }

    // Joined before the last collection, so no block can retire another preview between collecting
    // and the zero check.
    audio.stop();
    processor.filePreview.collectRetired();
    EXPECT_EQ (processor.filePreview.retiredCount(), 0);
}

TEST_F (ProcessorFixture, TsanEditorAndControlsWhileProcessing)
{
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 128);
    ManualEditorEnvironment environment;
    NewProjectAudioProcessorEditor editor (processor);
    editor.setEnvironment (environment);
    // Declared after the editor, so it is destroyed first and processing ends before the editor
    // goes.
    AudioThread audio (processor, 128);

    for (int round = 0; round < 400; ++round)
    {
        const auto slot = round % NewProjectAudioProcessor::numSlots;
        processor.velocityRangeStart[(size_t) slot] = 0.1f * (float) (round % 5);
        processor.velocityRangeEnd[(size_t) slot] = 1.0f;
        processor.slotMuted[(size_t) slot] = round % 3 == 0;
        processor.activeSlot = slot;
        processor.voiceResetRequested = round % 11 == 0;
        setParameter (processor, ParameterIds::mix, (float) (round % 10) / 10.0f);
        setParameter (processor, ParameterIds::inputHPF, 30.0f + (float) (round % 50) * 10.0f);
        // Flips every 40 rounds: off for rounds 0 to 39, on for 40 to 79.
        setParameter (processor, ParameterIds::liveMode, (round / 40) % 2 == 0 ? 0.0f : 1.0f);
        environment.nowMs += NewProjectAudioProcessorEditor::timerIntervalMs;
        editor.timerCallback();
        waitForBlocks (audio, round / 2);
    }

    audio.stop();
    editor.timerCallback();
    EXPECT_GT (editor.inputMeter.levelDb, -60.0f);
}

TEST_F (ProcessorFixture, TsanEditorsOpenAndCloseWhileProcessing)
{
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 64);
    ManualEditorEnvironment environment;
    AudioThread audio (processor, 64);

    for (int round = 0; round < 100; ++round)
    {
        auto editor = std::make_unique<NewProjectAudioProcessorEditor> (processor);
        editor->setEnvironment (environment);

        // Every fourth round a second editor of the same processor is open at the same time.
        std::unique_ptr<NewProjectAudioProcessorEditor> second;
        if (round % 4 == 0)
        {
            second = std::make_unique<NewProjectAudioProcessorEditor> (processor);
            second->setEnvironment (environment);
        }
        EXPECT_EQ (processor.openEditorCount.load(), second != nullptr ? 2 : 1);

        for (int tick = 0; tick < 3; ++tick)
        {
            environment.nowMs += NewProjectAudioProcessorEditor::timerIntervalMs;
            editor->timerCallback();
            waitForBlocks (audio, round * 2 + tick);
        }

        // Both editors close while blocks are still running, so teardown is exercised against live
        // audio too.
        second.reset();
        editor.reset();
        EXPECT_EQ (processor.openEditorCount.load(), 0);
    }

    audio.stop();
    EXPECT_EQ (processor.openEditorCount.load(), 0);
}
