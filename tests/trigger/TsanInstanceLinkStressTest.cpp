// Two linked instances process on audio threads of their own, each publishing
// its hits and checking the other's in Hard mode, while a message thread
// changes the partner selections, names and slots and lists the instances, and
// a host thread saves each instance's state and restores it into the other.
// Built in a ThreadSanitizer tree this shows the registry's hit rings, the
// partner ids and the identity are race-free; in any tree it shows they neither
// crash nor deadlock.
#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "SampleLibraryTestSupport.h"
#include <atomic>
#include <thread>

using namespace kestorpad;
using namespace kestorpad::librarytest;

namespace
{
constexpr double stressRate = 48000.0;
constexpr int stressBlock = 128;
constexpr int messageSteps = 400;

MatrixGrid linkStressGrid (const juce::String& name)
{
    MatrixGrid grid;
    for (int i = 0; i < 12; ++i)
        at (grid, i, 0) = makeSampleCell ("/kit/" + name + juce::String (i) + ".wav", -40.0f + 3.0f * (float) i, 0.1f, 0.5f, 1024);
    return grid;
}

std::vector<float> linkStressTrack (float amplitudeScale)
{
    std::vector<drumsignal::DrumHit> hits;
    for (int onset = 900; onset < 48000; onset += 2400)
    {
        drumsignal::DrumHit hit;
        hit.onsetSample = onset;
        hit.amplitude = amplitudeScale * (0.2f + 0.07f * (float) (hits.size() % 10));
        hits.push_back (hit);
    }
    return drumsignal::renderTrack (48000, stressRate, hits);
}

/** One instance with its own audio thread and its own host timeline. */
struct AudioSide
{
    NewProjectAudioProcessor& processor;
    std::vector<float> track;
    ProcessorTest::TestPlayHead head;
    std::atomic<int> blocks { 0 };

    void run (const std::atomic<bool>& keepGoing)
    {
        juce::AudioBuffer<float> buffer (2, stressBlock);
        juce::MidiBuffer midi;
        size_t position = 0;

        while (keepGoing.load() || blocks.load() < 300)
        {
            position = ProcessorTest::copyLoopedTrack (buffer, track, position);
            head.position = blocks.load() % 200 == 199 ? head.position - 8000 : head.position + stressBlock;   // now and then a jump back
            processor.processBlock (buffer, midi);
            blocks.fetch_add (1);
        }
    }
};

void messageStep (NewProjectAudioProcessor& a, NewProjectAudioProcessor& b, int step)
{
    switch (step % 8)
    {
        case 0: a.setLinkedInstanceIds ({ b.instanceId.load() }); break;
        case 1: b.setLinkedInstanceIds ({ a.instanceId.load(), 0x1234, a.instanceId.load() }); break;
        case 2: a.setInstanceLinkName ("Kick " + juce::String (step)); break;
        case 3: b.getLinkableInstances(); a.getLinkedInstanceIds(); break;
        case 4: a.clearCell (0, step % 12, 0); break;
        case 5: a.undoSlot (0); break;
        case 6: b.clearLinkedInstanceIds(); b.setInstanceLinkName ({}); break;
        default: ProcessorTest::setParameter (b, "instanceLinkMode", (float) ((step / 8) % 2)); break;
    }
}
} // namespace

TEST (TsanInstanceLinkStress, LinkedInstancesRaceFreeWithSelectionNameStateAndSlotChanges)
{
    ProcessorTest::ScratchHome scratchHome;
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor kick, snare;
    AudioSide kickSide { kick, linkStressTrack (1.0f), {}, {} };
    AudioSide snareSide { snare, linkStressTrack (0.4f), {}, {} };

    for (auto* side : { &kickSide, &snareSide })
    {
        ProcessorTest::setParameter (side->processor, "mix", 1.0f);
        ProcessorTest::setParameter (side->processor, "instanceLinkMode", 0.0f);
        side->processor.prepareToPlay (stressRate, stressBlock);
        side->processor.slots[0].autoCells = linkStressGrid (side == &kickSide ? "kick" : "snare");
        side->processor.rebuildLayerSets();
        side->head.playing = true;
        side->processor.setPlayHead (&side->head);
    }

    kick.setLinkedInstanceIds ({ snare.instanceId.load() });
    snare.setLinkedInstanceIds ({ kick.instanceId.load() });

    std::atomic<bool> keepGoing { true };
    std::atomic<int> stateRounds { 0 };
    std::thread kickAudio ([&] { kickSide.run (keepGoing); });
    std::thread snareAudio ([&] { snareSide.run (keepGoing); });

    std::thread host ([&]
    {
        while (keepGoing.load())
        {
            juce::MemoryBlock kickState, snareState;
            kick.getStateInformation (kickState);
            snare.getStateInformation (snareState);
            snare.setStateInformation (kickState.getData(), (int) kickState.getSize());
            kick.setStateInformation (snareState.getData(), (int) snareState.getSize());
            stateRounds.fetch_add (1);
            std::this_thread::yield();
        }
    });

    // The message thread keeps going until the host has done its share of round trips.
    for (int step = 0; step < messageSteps || stateRounds.load() < 20; ++step)
        messageStep (kick, snare, step);

    keepGoing.store (false);
    host.join();
    kickAudio.join();
    snareAudio.join();

    for (auto* side : { &kickSide, &snareSide })
    {
        side->processor.setPlayHead (nullptr);
        EXPECT_GE (side->blocks.load(), 300);
        EXPECT_GE (side->processor.getInstanceLinkSlot(), 0);
    }

    // Restoring each other's state never leaves the two with one id.
    EXPECT_NE (kick.instanceId.load(), snare.instanceId.load());
    EXPECT_GT (InstanceLinkRegistry::getInstance().currentSequence(), 0u);   // hits were published
}
