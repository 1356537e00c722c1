/*
 * Connects this processor to a registry shared by linked instances, in which it owns one entry,
 * instanceLinkSlot, negative when it has none. Other threads write the partner ids into atomics,
 * and the audio thread copies them into linkBlock at the start of each block. During the block,
 * accepted hits are published with their host time, later raised or flagged by serial, and the
 * processor's own hits are checked against those of its partners. A cooldown and a history start
 * sequence limit what is published and compared.
 */
#include "PluginProcessor.h"
#include "link/InstanceIdentity.h"
#include <cmath>

// The processor's side of the instance link: its registry entry, the partner
// selection, and the audio thread's publishing and masking. The audio-thread
// functions take no lock and allocate nothing.

namespace
{
constexpr float partnerVelocityThresholdFactor = 1.3f;
constexpr float partnerVelocityFloor = 0.010351f;   // 2.6 x -48 dB
} // namespace

// The pending stage's flag values reach the registry unconverted through updateLinkedHitFlags, so
// unequal values would set the wrong flags.
static_assert ((int) kestorpad::linkFlagFired == (int) InstanceLinkRegistry::hitFired
                   && (int) kestorpad::linkFlagMasked == (int) InstanceLinkRegistry::hitMasked,
               "the pending stage's link flags are the registry's hit flags");

//==============================================================================
// Registry entry (construction, destruction, name changes)

int NewProjectAudioProcessor::claimInstanceLinkEntry()
{
    // Reads the id and name in force, so both must be set before the call.
    return linkRegistry.claimEntry (instanceId.load(), getInstanceLinkName());
}

void NewProjectAudioProcessor::releaseInstanceLinkEntry()
{
    linkRegistry.releaseEntry (instanceLinkSlot);
}

void NewProjectAudioProcessor::publishInstanceNameToRegistry()
{
    // The name in force is read again here: when the host and the editor rename
    // at the same time, whichever publishes last copies the final name.
    linkRegistry.setEntryName (instanceLinkSlot, getInstanceLinkName());
}

//==============================================================================
// Partner selection and identity (message or host thread)

std::vector<NewProjectAudioProcessor::LinkableInstance> NewProjectAudioProcessor::getLinkableInstances() const
{
    return linkRegistry.listInstances (instanceId.load());
}

std::vector<juce::uint64> NewProjectAudioProcessor::getLinkedInstanceIds() const
{
    std::vector<juce::uint64> ids;
    const auto count = std::min (linkedInstanceCount.load(), maxLinkedInstances);

    // While setLinkedInstanceIds is storing, the old count can stand beside slots already zeroed,
    // so zeros are skipped.
    for (int k = 0; k < count; ++k)
        if (const auto id = linkedInstanceIds[(size_t) k].load(); id != 0)
            ids.push_back (id);

    return ids;
}

void NewProjectAudioProcessor::setLinkedInstanceIds (const std::vector<juce::uint64>& ids)
{
    const auto ownId = instanceId.load();
    std::array<juce::uint64, maxLinkedInstances> kept {};
    int count = 0;

    for (auto id : ids)
    {
        if (count == maxLinkedInstances)
            break;

        // Drops empty ids, the instance's own id and repeats, keeping the order: 5, 0, 5, 7
        // becomes 5, 7. Dropped ids take up none of the available places.
        if (id == 0 || id == ownId || std::find (kept.begin(), kept.begin() + count, id) != kept.begin() + count)
            continue;

        kept[(size_t) count++] = id;
    }

    // The audio thread may read at any moment: a zero slot never matches an
    // entry, and the count goes last.
    for (auto& slot : linkedInstanceIds)
        slot.store (0);

    for (int k = 0; k < count; ++k)
        linkedInstanceIds[(size_t) k].store (kept[(size_t) k]);

    linkedInstanceCount.store (count);
}

void NewProjectAudioProcessor::clearLinkedInstanceIds()
{
    setLinkedInstanceIds ({});
}

bool NewProjectAudioProcessor::hasLinkedInstanceVanished (juce::uint64 id) const
{
    // Departures are counted from this instance's construction, so earlier ones do not mark a
    // partner as vanished.
    return linkRegistry.hasIdDepartedSince (id, linkDeparturesBeforeConstruction);
}

NewProjectAudioProcessor::AdoptedInstanceId NewProjectAudioProcessor::adoptRestoredInstanceId (juce::uint64 savedId)
{
    const auto currentId = instanceId.load();

    // A saved id of 0 means there is none to restore, and the current one stays.
    if (savedId == 0)
        return { currentId, false };

    AdoptedInstanceId adopted { savedId, false };

    // The saved id may already belong to another running instance, for example a copy of the same
    // track. Then a new one is generated, and the flag tells the caller that the saved id was not
    // kept.
    if (savedId != currentId && linkRegistry.isIdInUse (savedId, instanceLinkSlot))
        adopted = { linkRegistry.generateUniqueId (instanceLinkSlot), true };

    if (adopted.id != currentId)
    {
        instanceId.store (adopted.id);
        linkRegistry.setEntryId (instanceLinkSlot, adopted.id);
    }

    return adopted;
}

//==============================================================================
// Audio thread

void NewProjectAudioProcessor::beginInstanceLinkBlock (const BlockContext& block) noexcept
{
    const auto& rates = detector.getRates();   // 3.5 ms and 1.2 ms at the block's rate
    const auto hasEntry = instanceLinkSlot >= 0;

    linkBlock.checkActive = block.linkCheckActive;
    // Read once per block, so hits published within it share one stamp.
    linkBlock.stampMs = hasEntry ? (int32_t) juce::Time::getMillisecondCounter() : 0;
    linkBlock.windowSamples = block.linkWindowSamples;
    // The near range never exceeds the window: at 48000 Hz a 2 ms window gives 96 samples, and a
    // 20 ms window gives the 168 samples of 3.5 ms.
    linkBlock.nearSamples = std::min<int64_t> (block.linkWindowSamples, rates.window3p5Ms);
    // A threshold of 0.1 asks for a partner velocity of 0.13; at 0.005 the product is only 0.0065,
    // so the floor applies.
    linkBlock.minPartnerVelocity = std::max (partnerVelocityThresholdFactor * block.thresholdAmp, partnerVelocityFloor);
    linkBlock.cooldownSamples = rates.window1p2Ms;
}

void NewProjectAudioProcessor::advanceLinkPublishCooldown() noexcept
{
    if (instanceLinkSlot >= 0 && linkPublishCooldown > 0)
        --linkPublishCooldown;
}

int32_t NewProjectAudioProcessor::publishLinkedHit (int64_t hostOnsetSample, float velocity) noexcept
{
    // Without a host timeline position there is nothing to compare hits on.
    if (instanceLinkSlot < 0 || hostOnsetSample < 0 || linkPublishCooldown >= 1)
        return 0;

    const auto serial = linkRegistry.publishHit (instanceLinkSlot, hostOnsetSample, velocity, linkBlock.stampMs);
    // Starts the pause during which further publishes return serial 0, meaning no hit was
    // published.
    linkPublishCooldown = linkBlock.cooldownSamples;
    return serial;
}

void NewProjectAudioProcessor::raiseLinkedHitVelocity (int32_t linkSerial, float level) noexcept
{
    linkRegistry.raiseHitVelocity (instanceLinkSlot, linkSerial, level);
}

void NewProjectAudioProcessor::updateLinkedHitFlags (int32_t linkSerial, int setFlags, int clearFlags) noexcept
{
    linkRegistry.updateHitFlags (instanceLinkSlot, linkSerial, setFlags, clearFlags);
}

void NewProjectAudioProcessor::resetLinkedHitHistory() noexcept
{
    linkPublishCooldown = 0;
    // Later mask queries carry this sequence as their starting point, so partner hits from before
    // the reset can be told from new ones. Own hits are removed directly.
    linkHistoryStartSequence = linkRegistry.currentSequence();
    linkRegistry.clearHits (instanceLinkSlot);
}

bool NewProjectAudioProcessor::isMaskedByLinkedHit (int64_t hostOnsetSample, float level) noexcept
{
    // Without an active check, an entry or a host time there is nothing to compare, and the hit
    // counts as unmasked.
    if (! linkBlock.checkActive || instanceLinkSlot < 0 || hostOnsetSample < 0)
        return false;

    InstanceLinkRegistry::MaskQuery query;
    query.ownEntry = instanceLinkSlot;
    query.partnerIds = linkBlock.partnerIds.data();
    query.partnerCount = linkBlock.partnerCount;
    query.time = hostOnsetSample;
    query.level = level;
    query.windowSamples = linkBlock.windowSamples;
    query.nearSamples = linkBlock.nearSamples;
    query.minPartnerVelocity = linkBlock.minPartnerVelocity;
    query.historyStartSequence = linkHistoryStartSequence;
    return linkRegistry.isMasked (query);
}
