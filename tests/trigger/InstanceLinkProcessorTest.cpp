/*
 * Runs several processors side by side in one process and checks what each one sees of the rest
 * through the registry they share. The fixture's `processor` holds a registry entry of its own, so
 * the expected sizes and the slots left for other processors have to allow for it. Instances are
 * observed from outside: a test changes one processor and then searches another's list for the
 * resulting id or name. Construction and destruction order matters, because an entry is held only
 * as long as its processor lives.
 */
#include "ProcessorTestSupport.h"
#include "link/InstanceIdentity.h"
#include <memory>

// The processor's link operations on the module's shared registry: entries of
// living instances, the LINK list, partner selection, names and id adoption.

using namespace ProcessorTest;

namespace
{
// Searches the viewer's list by id; `name` is written only on a match, so a failed lookup leaves
// the caller's string as it was.
bool lists (const NewProjectAudioProcessor& viewer, juce::uint64 id, juce::String* name = nullptr)
{
    for (const auto& instance : viewer.getLinkableInstances())
    {
        if (instance.instanceId != id)
            continue;
        if (name != nullptr)
            *name = instance.name;
        return true;
    }
    return false;
}
} // namespace

TEST_F (ProcessorFixture, ThirtyThirdInstanceWorksButIsNotLinkable)
{
    std::vector<std::unique_ptr<NewProjectAudioProcessor>> others;

    // Stops at the first processor that gets no slot; the cap of 40 ends the loop even if none is
    // ever refused.
    while (others.size() < 40 && (others.empty() || others.back()->getInstanceLinkSlot() >= 0))
        others.push_back (std::make_unique<NewProjectAudioProcessor>());

    auto& unlinkable = *others.back();
    ASSERT_EQ (unlinkable.getInstanceLinkSlot(), -1);
    // With 32 entries and one held by the fixture, 31 of these get a slot and the 32nd is refused.
    EXPECT_LE (others.size(), 32u);
    EXPECT_FALSE (lists (processor, unlinkable.instanceId.load()));
    EXPECT_EQ (processor.getLinkableInstances().size(), others.size() - 1);
    // The others minus itself, plus the fixture's processor, gives the same number as
    // `others.size()`.
    EXPECT_EQ (unlinkable.getLinkableInstances().size(), others.size());   // it still sees the others

    // It still processes, publishes nothing and keeps its selection.
    unlinkable.prepareToPlay (48000.0, 256);
    TestPlayHead head;
    head.playing = true;
    unlinkable.setPlayHead (&head);
    unlinkable.setLinkedInstanceIds ({ processor.instanceId.load() });
    render (unlinkable, makeSignal (2, 4096), 256);
    // `head` is destroyed before `others`, so the processor must let go of the pointer first.
    unlinkable.setPlayHead (nullptr);
    EXPECT_EQ (unlinkable.getLinkedInstanceIds().size(), 1u);

    // A destroyed instance frees its entry for the next one constructed.
    const auto freedSlot = others.front()->getInstanceLinkSlot();
    // The registry was full, so the slot freed here is the only one the next processor can get.
    // `unlinkable` stays valid, since erasing moves the owning pointers and not the processors.
    others.erase (others.begin());
    NewProjectAudioProcessor next;
    EXPECT_EQ (next.getInstanceLinkSlot(), freedSlot);
    EXPECT_TRUE (lists (processor, next.instanceId.load()));
}

TEST_F (ProcessorFixture, PartnerSelectionKeepsDistinctForeignIds)
{
    const auto own = processor.instanceId.load();
    // Its own id, zero and the repeated 0xA are dropped; the remaining ids keep their order.
    processor.setLinkedInstanceIds ({ own, 0, 0xA, 0xA, 0xB });
    EXPECT_EQ (processor.getLinkedInstanceIds(), (std::vector<juce::uint64> { 0xA, 0xB }));
    EXPECT_EQ (processor.linkedInstanceCount.load(), 2);

    std::vector<juce::uint64> many;
    for (juce::uint64 id = 1; id <= 20; ++id)
        many.push_back (id);
    // Of the ids 1 to 20 only the first 16 are kept, so the last one is 16.
    processor.setLinkedInstanceIds (many);
    ASSERT_EQ (processor.getLinkedInstanceIds().size(), 16u);
    EXPECT_EQ (processor.getLinkedInstanceIds().back(), 16u);

    processor.setLinkedInstanceIds ({ 0xC });
    EXPECT_EQ (processor.getLinkedInstanceIds(), (std::vector<juce::uint64> { 0xC }));
    EXPECT_EQ (processor.linkedInstanceIds[1].load(), 0u);   // earlier slots are cleared

    processor.clearLinkedInstanceIds();
    EXPECT_TRUE (processor.getLinkedInstanceIds().empty());
    // Written directly to the field: a negative count must read as an empty selection.
    processor.linkedInstanceCount = -3;
    EXPECT_TRUE (processor.getLinkedInstanceIds().empty());
}

TEST_F (ProcessorFixture, NamesReachTheOtherInstancesList)
{
    NewProjectAudioProcessor other;
    const auto id = processor.instanceId.load();
    juce::String shown;

    ASSERT_TRUE (lists (other, id, &shown));
    EXPECT_EQ (shown, instanceIdToLabel (id));
    EXPECT_FALSE (lists (processor, id)) << "an instance never lists itself";

    processor.setInstanceLinkName ("  Kick In  ");
    ASSERT_TRUE (lists (other, id, &shown));
    EXPECT_EQ (shown, "Kick In");

    // Trimming leaves nothing, so the list falls back to the label made from the id.
    processor.setInstanceLinkName ("   ");
    ASSERT_TRUE (lists (other, id, &shown));
    EXPECT_EQ (shown, instanceIdToLabel (id));
}

TEST_F (ProcessorFixture, RestoredIdIsAdoptedOrReplacedWhenTaken)
{
    NewProjectAudioProcessor other;
    const auto original = processor.instanceId.load();

    // Zero stands for no saved id, so the current one stays.
    auto adopted = processor.adoptRestoredInstanceId (0);
    EXPECT_EQ (adopted.id, original);
    EXPECT_FALSE (adopted.regenerated);

    adopted = processor.adoptRestoredInstanceId (original);   // its own id is not a collision
    EXPECT_EQ (adopted.id, original);
    EXPECT_FALSE (adopted.regenerated);

    const juce::uint64 saved = 0x5eed0000c0ffeeull;
    adopted = processor.adoptRestoredInstanceId (saved);
    EXPECT_EQ (adopted.id, saved);
    EXPECT_FALSE (adopted.regenerated);
    EXPECT_EQ (processor.instanceId.load(), saved);
    EXPECT_TRUE (lists (other, saved));
    // The entry changes its id in place, so the old one disappears from the list.
    EXPECT_FALSE (lists (other, original));

    // The other instance's id is taken: a fresh one replaces it, everywhere.
    adopted = processor.adoptRestoredInstanceId (other.instanceId.load());
    EXPECT_TRUE (adopted.regenerated);
    EXPECT_NE (adopted.id, other.instanceId.load());
    EXPECT_NE (adopted.id, 0u);
    EXPECT_EQ (processor.instanceId.load(), adopted.id);
    EXPECT_TRUE (lists (other, adopted.id));
}
