#include "ProcessorTestSupport.h"
#include "DrumSignal.h"
#include "LayerSetTestSupport.h"
#include <memory>

// Two and three processors in one process share the module's registry and one
// host timeline. The partner plays a loud kick track; the instance under test
// hears quiet bleed of those kicks plus hits of its own. In Hard mode it drops
// exactly the bleed and fires everything else.

using namespace ProcessorTest;
using namespace kestorpad::testing;

namespace
{
constexpr double linkRate = 48000.0;
constexpr int linkBlockSize = 256;

struct Instance
{
    std::unique_ptr<NewProjectAudioProcessor> processor = std::make_unique<NewProjectAudioProcessor>();
    std::vector<float> input, output;

    Instance()
    {
        ProcessorTest::setParameter (*processor, ParameterIds::mix, 1.0f);   // wet only: each voice is one impulse
        ProcessorTest::setParameter (*processor, ParameterIds::detail, 1.0f);   // the lowest threshold: bleed is detected too
        processor->layerSets.publish (0, kestorpad::LayerSetBuilder::build (makeFullImpulseGrid (1)));
        processor->prepareToPlay (linkRate, linkBlockSize);
    }

    juce::uint64 id() const { return processor->instanceId.load(); }

    int firedHits() const
    {
        return (int) std::count_if (output.begin(), output.end(), [] (float x) { return x != 0.0f; });
    }

    /** Link flags of the own published hits, oldest first. */
    std::vector<int32_t> publishedFlags() const
    {
        auto& registry = InstanceLinkRegistry::getInstance();
        const auto slot = processor->getInstanceLinkSlot();
        std::vector<int32_t> flags;
        for (int32_t serial = 1; serial <= registry.getHitCount (slot); ++serial)
        {
            InstanceLinkRegistry::HitSnapshot hit;
            if (registry.readHit (slot, serial, hit))
                flags.push_back (hit.flags);
        }
        return flags;
    }
};

/** Hits given as { onset, amplitude }, the rest of each hit as DrumHit's defaults. */
std::vector<float> drumTrack (const std::vector<drumsignal::DrumHit>& hits, int length)
{
    return drumsignal::renderTrack (length, linkRate, hits);
}

struct LinkedInstances : ScratchHome, ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    TestPlayHead head;

    /** Every instance processes the same host block before the timeline moves on. */
    void run (std::vector<Instance*> instances, bool playing = true, juce::int64 startPosition = 96000)
    {
        head.playing = playing;
        head.position = startPosition;
        const auto length = instances.front()->input.size();
        juce::AudioBuffer<float> buffer (2, linkBlockSize);
        juce::MidiBuffer midi;

        // A fresh preparation, so the first playing block is a transport start.
        for (auto* instance : instances)
        {
            instance->processor->prepareToPlay (linkRate, linkBlockSize);
            instance->processor->setPlayHead (&head);
            instance->output.clear();
        }

        for (size_t start = 0; start < length; start += linkBlockSize)
        {
            // The last block of an input that is not a whole number of blocks ends in silence.
            const auto available = (int) std::min<size_t> ((size_t) linkBlockSize, length - start);

            for (auto* instance : instances)
            {
                buffer.clear();
                for (int c = 0; c < 2; ++c)
                    buffer.copyFrom (c, 0, instance->input.data() + start, available);
                instance->processor->processBlock (buffer, midi);
                instance->output.insert (instance->output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + linkBlockSize);
            }
            head.position += linkBlockSize;
        }

        for (auto* instance : instances)
            instance->processor->setPlayHead (nullptr);
    }

    static void setMode (Instance& instance, bool hard)
    {
        ProcessorTest::setParameter (*instance.processor, ParameterIds::instanceLinkMode, hard ? 0.0f : 1.0f);
    }
};

constexpr int trackLength = 48000 * 2;
constexpr int kickAt[] = { 6000, 30000, 54000 };
} // namespace

TEST_F (LinkedInstances, HardModeDropsExactlyTheBleedOfTheSelectedPartner)
{
    Instance kick, snare;
    kick.input = drumTrack ({ { kickAt[0], 0.9f }, { kickAt[1], 0.9f }, { kickAt[2], 0.9f } }, trackLength);
    // Bleed under each kick, one loud snare hit on the second kick, and two snare hits alone.
    snare.input = drumTrack ({ { kickAt[0], 0.1f }, { kickAt[1], 0.8f }, { kickAt[2], 0.1f },
                               { 18000, 0.1f }, { 42000, 0.5f } }, trackLength);

    snare.processor->setLinkedInstanceIds ({ kick.id() });

    struct Case { const char* name; bool hard; bool linked; int expectedFired; };
    for (const auto& c : { Case { "Hard, partner selected", true, true, 3 },
                           Case { "Off, partner selected", false, true, 5 },
                           Case { "Hard, nobody selected", true, false, 5 } })
    {
        setMode (snare, c.hard);
        if (! c.linked)
            snare.processor->clearLinkedInstanceIds();

        run ({ &kick, &snare });
        EXPECT_EQ (kick.firedHits(), 3) << c.name;
        EXPECT_EQ (snare.firedHits(), c.expectedFired) << c.name;

        // Every accepted hit is published whatever the mode; the dropped ones carry the masked flag.
        const auto flags = snare.publishedFlags();
        ASSERT_EQ (flags.size(), 5u) << c.name;
        const auto masked = std::count_if (flags.begin(), flags.end(), [] (int32_t f) { return (f & InstanceLinkRegistry::hitMasked) != 0; });
        const auto fired = std::count_if (flags.begin(), flags.end(), [] (int32_t f) { return f == (InstanceLinkRegistry::hitPublished | InstanceLinkRegistry::hitFired); });
        EXPECT_EQ (masked, 5 - c.expectedFired) << c.name;
        EXPECT_EQ (fired, c.expectedFired) << c.name;
        if (c.expectedFired == 3)
        {
            EXPECT_NE (flags[0] & InstanceLinkRegistry::hitMasked, 0);   // bleed of kick 1
            EXPECT_NE (flags[4] & InstanceLinkRegistry::hitMasked, 0);   // bleed of kick 3
        }
    }
}

TEST_F (LinkedInstances, StoppedTransportPublishesAndMasksNothing)
{
    Instance kick, snare;
    kick.input = drumTrack ({ { kickAt[0], 0.9f } }, trackLength / 2);
    snare.input = drumTrack ({ { kickAt[0], 0.1f } }, trackLength / 2);
    snare.processor->setLinkedInstanceIds ({ kick.id() });
    setMode (snare, true);

    run ({ &kick, &snare }, false);
    EXPECT_EQ (snare.firedHits(), 1);
    EXPECT_EQ (InstanceLinkRegistry::getInstance().getHitCount (kick.processor->getInstanceLinkSlot()), 0);
    EXPECT_EQ (InstanceLinkRegistry::getInstance().getHitCount (snare.processor->getInstanceLinkSlot()), 0);
}

TEST_F (LinkedInstances, ThreeInstancesOnlySelectedPartnersMask)
{
    // The snare selected the kick but not the tom: the tom's loud hit masks nothing.
    Instance kick, snare, tom;
    kick.input = drumTrack ({ { kickAt[0], 0.9f } }, trackLength);
    tom.input = drumTrack ({ { kickAt[1], 0.9f } }, trackLength);
    snare.input = drumTrack ({ { kickAt[0], 0.1f }, { kickAt[1], 0.1f } }, trackLength);
    snare.processor->setLinkedInstanceIds ({ kick.id() });
    setMode (snare, true);

    run ({ &kick, &snare, &tom });
    EXPECT_EQ (snare.firedHits(), 1);

    snare.processor->setLinkedInstanceIds ({ kick.id(), tom.id() });
    run ({ &kick, &snare, &tom });
    EXPECT_EQ (snare.firedHits(), 0);

    // Order of processing inside a host block does not matter: the due hit
    // waits a whole look-ahead, by which time every partner has published.
    run ({ &snare, &tom, &kick });
    EXPECT_EQ (snare.firedHits(), 0);
    EXPECT_EQ (kick.firedHits(), 1);
    EXPECT_EQ (tom.firedHits(), 1);
}

// With the link check active a hit queued in a block cannot fire before the
// next one. In a block longer than the look-ahead, two hits whose fire times
// both fall inside it are therefore both due on the next block's first sample:
// the first fires there, the second on the sample after.
TEST_F (LinkedInstances, TwoHitsDueInOneSampleFireOnConsecutiveSamples)
{
    constexpr int longBlock = 4096;
    Instance partner, own;
    auto marker = makeSample (1, 32, 0.1f, 1.0f, "/samples/marker.wav");
    marker->audio.setSample (0, 0, 1.0f);   // the voice's first frame is its only one
    kestorpad::MatrixGrid grid;
    cellAt (grid, 0, 0) = makeCell (marker);
    own.processor->layerSets.publish (0, kestorpad::LayerSetBuilder::build (grid));
    own.processor->prepareToPlay (linkRate, longBlock);
    const auto latency = own.processor->getLatencySamples();
    ASSERT_LT (latency + 1800, longBlock);

    const auto queuedBlockStart = 2 * longBlock;
    std::vector<float> input = drumTrack ({ { queuedBlockStart + 100, 0.6f }, { queuedBlockStart + 1500, 0.6f } }, 5 * longBlock);
    own.processor->setLinkedInstanceIds ({ partner.id() });   // the partner stays silent: it masks nothing

    const auto voiceStarts = [&] (bool hard)
    {
        setMode (own, hard);
        own.processor->prepareToPlay (linkRate, longBlock);
        own.processor->setPlayHead (&head);
        head.playing = true;
        head.position = 0;
        juce::AudioBuffer<float> buffer (2, longBlock);
        juce::MidiBuffer midi;
        std::vector<int> starts;
        for (int start = 0; start < (int) input.size(); start += longBlock)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data() + start, longBlock);
            own.processor->processBlock (buffer, midi);
            for (int i = 0; i < longBlock; ++i)
                if (buffer.getSample (0, i) != 0.0f)
                    starts.push_back (start + i);
            head.position += longBlock;
        }
        own.processor->setPlayHead (nullptr);
        return starts;
    };

    const auto unlinked = voiceStarts (false);
    ASSERT_EQ (unlinked.size(), 2u);
    EXPECT_LT (unlinked[1], queuedBlockStart + longBlock) << "both fire inside the block that queued them";

    const auto linked = voiceStarts (true);
    EXPECT_EQ (linked, (std::vector<int> { queuedBlockStart + longBlock, queuedBlockStart + longBlock + 1 }));
}
