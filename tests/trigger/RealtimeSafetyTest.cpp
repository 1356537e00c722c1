#include "ProcessorTestSupport.h"
#include "LayerSetBuilder.h"
#include "RealtimeCounters.h"
#include "ManualEditorEnvironment.h"
#include "PluginEditor.h"
#include <atomic>
#include <cstdlib>
#include <thread>
#include <mutex>

// processBlock allocates nothing, frees nothing and takes no lock, across
// automation, transport starts, Live Mode changes, an open editor and a
// playing file preview. The one allowed exception is the framework's latency
// notification when Live Mode changes the look-ahead.

using namespace ProcessorTest;

namespace
{
/** Lets the latency notification through uncounted, and counts it. */
class AccountingProcessor : public NewProjectAudioProcessor
{
public:
    int latencyReports = 0;

protected:
    void reportLatencyToHost (int samples) override
    {
        ++latencyReports;
        const RealtimeCounters::ScopedPause allowed;
        NewProjectAudioProcessor::reportLatencyToHost (samples);
    }
};

/** A listener as a host has one; the latency notification locks its list. */
struct ProcessorChangeListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

struct BlockChange
{
    const char* parameter;
    float value;
};

/** One processBlock call with this thread's heap and lock activity added to total. */
void countedProcessBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                          juce::MidiBuffer& midi, RealtimeCounters::Counts& total)
{
    RealtimeCounters::start();
    processor.processBlock (buffer, midi);
    const auto counts = RealtimeCounters::stop();
    total.allocations += counts.allocations;
    total.frees += counts.frees;
    total.locks += counts.locks;
}

void expectNothingCounted (const RealtimeCounters::Counts& total)
{
    EXPECT_EQ (total.allocations, 0);
    EXPECT_EQ (total.frees, 0);
    EXPECT_EQ (total.locks, 0);
}
} // namespace

TEST (RealtimeCounters, SeeAllocationsFreesAndLocks)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    std::mutex mutex;
    static int* volatile escaped = nullptr;   // keeps the compiler from eliding the pair
    // Locked once first: Windows' thread library allocates a mutex's state on its first lock.
    mutex.lock();
    mutex.unlock();
    RealtimeCounters::start();
    escaped = new int (3);
    delete escaped;
    mutex.lock();
    mutex.unlock();
    const auto counts = RealtimeCounters::stop();
    EXPECT_EQ (counts.allocations, 1);
    EXPECT_EQ (counts.frees, 1);
    EXPECT_EQ (counts.locks, 1);

    // The framework's lock and the C heap, as the plug-in's code reaches them.
    juce::CriticalSection section;
    static void* volatile block = nullptr;
    RealtimeCounters::start();
    {
        const juce::ScopedLock lock (section);
    }
    block = std::malloc (16);
    block = std::realloc (block, 64);
    std::free (block);
    block = std::calloc (4, 8);
    std::free (block);
    const auto heapAndSection = RealtimeCounters::stop();
    EXPECT_EQ (heapAndSection.allocations, 3);
    EXPECT_EQ (heapAndSection.frees, 2);
    EXPECT_EQ (heapAndSection.locks, 1);

    RealtimeCounters::start();
    {
        const RealtimeCounters::ScopedPause pause;
        escaped = new int (4);
        delete escaped;
    }
    EXPECT_EQ (RealtimeCounters::stop().allocations, 0);
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    ScratchHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    AccountingProcessor processor;
    ProcessorChangeListener listener;
    TestPlayHead head;
    processor.addListener (&listener);
    processor.setPlayHead (&head);
    ASSERT_TRUE (setLayout (processor, 2, juce::AudioChannelSet::stereo()));
    processor.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    // Parameter changes happen between blocks (hosts may lock while setting them);
    // only processBlock itself is counted.
    const std::vector<BlockChange> changes = {
        { ParameterIds::mix, 0.0f },            { ParameterIds::mix, 0.5f },
        { ParameterIds::output, -12.0f },       { ParameterIds::inputGain, 9.0f },
        { ParameterIds::inputHPF, 200.0f },     { ParameterIds::inputHPF, 200.3f },
        { ParameterIds::inputLPF, 3000.0f },    { ParameterIds::inputHPF, 900.0f },
        { ParameterIds::inputLPF, 15000.0f },   { ParameterIds::sidechainGate, 0.7f },
        { ParameterIds::liveMode, 1.0f },       { ParameterIds::detail, 0.9f },
        { ParameterIds::liveMode, 0.0f },       { ParameterIds::instanceLinkMode, 0.0f },
        { ParameterIds::phaseInvert, 1.0f },    { ParameterIds::mix, 1.0f },
    };

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    const auto signal = makeSignal (4, 512);
    RealtimeCounters::Counts total;

    for (size_t block = 0; block < 64; ++block)
    {
        if (block % 4 == 0)
            setParameter (processor, changes[(block / 4) % changes.size()].parameter,
                          changes[(block / 4) % changes.size()].value);

        head.playing = (block / 8) % 2 == 1;   // a transport start every 16 blocks
        head.position = (juce::int64) block * 512;

        if (block == 20)
            processor.filePreview.publish (std::make_unique<juce::AudioBuffer<float>> (2, 3000));
        if (block == 30)
            processor.filePreview.requestStop();
        if (block == 40)
            processor.voiceResetRequested = true;

        for (int c = 0; c < 4; ++c)
            buffer.copyFrom (c, 0, signal[(size_t) c].data(), 512);

        countedProcessBlock (processor, buffer, midi, total);
    }

    expectNothingCounted (total);
    EXPECT_EQ (processor.latencyReports, 2);   // Live Mode on, then off again
    EXPECT_GT (processor.displayRing.getNumReady(), 0);

    editor.reset();
    processor.setPlayHead (nullptr);
    processor.removeListener (&listener);
}

// Hits fire, the 33rd voice steals, cell previews play and a playback reset
// arrives, all inside processBlock; new layer sets are published between blocks.
TEST (RealtimeSafety, FiringStealingAndPreviewsNeitherAllocateNorLock)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    ScratchHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    AccountingProcessor processor;
    processor.prepareToPlay (48000.0, 256);

    // A linked partner on the same timeline: both publish every accepted hit,
    // and this instance checks each due hit against the partner's in Hard mode.
    AccountingProcessor partner;
    partner.prepareToPlay (48000.0, 256);
    TestPlayHead head;
    head.playing = true;
    processor.setPlayHead (&head);
    partner.setPlayHead (&head);
    processor.setLinkedInstanceIds ({ partner.instanceId.load() });
    setParameter (processor, ParameterIds::instanceLinkMode, 0.0f);

    const auto publishLongSamples = [&processor] (int slot)
    {
        kestorpad::MatrixGrid grid;
        for (int layer = 0; layer < 12; ++layer)
        {
            auto sample = std::make_shared<kestorpad::SampleLayer>();
            sample->audio.setSize (1, 48000);
            sample->audio.clear();
            sample->audio.setSample (0, 0, 1.0f);
            sample->numChannels = 1;
            sample->numSamples = 48000;
            sample->rms = sample->peak = 0.5f;
            grid[(size_t) layer].occupied = true;
            grid[(size_t) layer].sample = sample;
        }
        processor.layerSets.publish (slot, kestorpad::LayerSetBuilder::build (grid));
    };
    publishLongSamples (0);
    publishLongSamples (1);

    // A sharp burst every 1200 samples over noise-free silence.
    std::vector<float> track (256 * 200, 0.0f);
    for (size_t start = 2000; start + 200 < track.size(); start += 1200)
        for (size_t i = 0; i < 200; ++i)
            track[start + i] = (i % 2 == 0 ? 0.8f : -0.8f) * std::exp (-(float) i / 40.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    RealtimeCounters::Counts total;

    for (size_t block = 0; block * 256 < track.size(); ++block)
    {
        if (block % 3 == 0)
            processor.previewCellRequest.request ((int) (block % 2), (int) (block % 12), 0);
        if (block == 90)
            publishLongSamples (1);   // the old set is retired, never freed inside a block
        if (block == 150)
            processor.resetPlaybackState();
        if (block == 60)
            processor.filePreview.publish (std::make_unique<juce::AudioBuffer<float>> (2, 3000));
        if (block == 100)
            head.position -= 4096;   // a jump back clears the own link history

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, track.data() + block * 256, 256);

        countedProcessBlock (partner, buffer, midi, total);

        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, track.data() + block * 256, 256);

        countedProcessBlock (processor, buffer, midi, total);
        head.position += 256;
    }

    expectNothingCounted (total);
    EXPECT_GT (InstanceLinkRegistry::getInstance().getHitCount (partner.getInstanceLinkSlot()), 0);
    EXPECT_GT (InstanceLinkRegistry::getInstance().getHitCount (processor.getInstanceLinkSlot()), 0);
    processor.setPlayHead (nullptr);
    partner.setPlayHead (nullptr);
    EXPECT_GT (processor.getHitFiring().voices.getNextSerial(), 33 + 1);   // more starts than voices
    EXPECT_GE (processor.getHitFiring().getLastFireTimingSample(), 0);     // hits fired, not only previews
}

// Editors open, tick (draining the display ring and taking the meters) and
// close on the message thread while processBlock runs on its own thread, as
// in a host: the audio side of that hand-over stays free of heap and locks.
TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocksWhileEditorsComeAndGo)
{
    if (! RealtimeCounters::isAvailable())
        GTEST_SKIP() << RealtimeCounters::unavailableReason();

    ScratchHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    AccountingProcessor processor;
    ASSERT_TRUE (setLayout (processor, 2));
    processor.prepareToPlay (48000.0, 256);

    std::vector<float> track (48000, 0.0f);   // a burst every 4800 samples
    for (size_t start = 1000; start + 200 < track.size(); start += 4800)
        for (size_t i = 0; i < 200; ++i)
            track[start + i] = (i % 2 == 0 ? 0.8f : -0.8f) * std::exp (-(float) i / 40.0f);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    RealtimeCounters::Counts total;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        size_t position = 0;

        while (running)
        {
            position = copyLoopedTrack (buffer, track, position);
            countedProcessBlock (processor, buffer, midi, total);
            ++blocks;
        }
    });

    ManualEditorEnvironment environment;

    for (int round = 0; round < 40; ++round)
    {
        NewProjectAudioProcessorEditor editor (processor);
        editor.setEnvironment (environment);

        for (int tick = 0; tick < 4; ++tick)
        {
            const auto target = blocks.load() + 2;
            while (blocks.load() < target)
                std::this_thread::yield();

            environment.nowMs += NewProjectAudioProcessorEditor::timerIntervalMs;
            editor.timerCallback();
        }
    }

    running = false;
    audio.join();
    expectNothingCounted (total);
    EXPECT_EQ (processor.openEditorCount.load(), 0);
}
