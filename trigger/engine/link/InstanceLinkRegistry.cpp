/*
 * Shares recent hits between the instances of one process, so that one can suppress a hit its
 * partner played louder. An instance claims an entry, publishes hits into that entry's ring and
 * uses the returned serial to raise or flag them later; isMasked compares an own hit with the
 * rings of the chosen partners. Claiming, naming, listing and departures run under the mutex.
 * Publishing, updating and reading hits take no lock and rely on atomics, with the serial of each
 * record telling readers whether it still holds the hit they want.
 */
#include "InstanceLinkRegistry.h"
#include "InstanceIdentity.h"
#include <limits>

namespace
{
constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;

float clampLinkLevel (float value) noexcept
{
    // Written so that NaN fails the first comparison and becomes 0.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

void freeHit (InstanceLinkRegistry::Hit& hit) noexcept
{
    // Serial 0 goes in first, so a reader looking for this hit rejects the record while the other
    // fields are being wiped.
    hit.serial.store (0, release);
    hit.time.store (-1, release);
    hit.velocity.store (0.0f, release);
    hit.stampMs.store (0, release);
    hit.sequence.store (0, release);
    hit.flags.store (0, release);
}

int64_t absolute (int64_t value) noexcept
{
    return value < 0 ? -value : value;
}
} // namespace

InstanceLinkRegistry& InstanceLinkRegistry::getInstance()
{
    static InstanceLinkRegistry registry;
    return registry;
}

//==============================================================================
bool InstanceLinkRegistry::isIdInUse (uint64_t id, int exceptEntry) const
{
    // Id 0 marks an entry without identity, so it counts as taken and the generator passes over
    // it.
    if (id == 0)
        return true;

    const std::lock_guard<std::mutex> lock (mutex);
    return isIdInUseLocked (id, exceptEntry);
}

// The caller must already hold the mutex; locking here again would lock a std::mutex twice on one
// thread.
bool InstanceLinkRegistry::isIdInUseLocked (uint64_t id, int exceptEntry) const noexcept
{
    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];

        if (i != exceptEntry && entry.inUse.load (acquire) && entry.instanceId.load (acquire) == id)
            return true;
    }

    return false;
}

uint64_t InstanceLinkRegistry::generateUniqueId (int exceptEntry) const
{
    // The leading :: selects the free function; without it the name would find this member.
    return ::generateUniqueId ([this, exceptEntry] (juce::uint64 candidate) { return isIdInUse (candidate, exceptEntry); });
}

int InstanceLinkRegistry::claimEntry (uint64_t id, const juce::String& name)
{
    const std::lock_guard<std::mutex> lock (mutex);

    for (int i = 0; i < numEntries; ++i)
    {
        auto& entry = entries[(size_t) i];

        if (entry.inUse.load (acquire))
            continue;

        entry.instanceId.store (id, release);
        resetEntryHistory (entry);
        entry.name = name;
        entry.inUse.store (true, release);   // last: readers skip the entry until it is whole
        return i;
    }

    return -1;
}

void InstanceLinkRegistry::releaseEntry (int index)
{
    if (! isValidIndex (index))
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    auto& entry = entries[(size_t) index];

    // Must come before the id is zeroed below, and only for a live entry, so releasing twice
    // records one departure.
    if (entry.inUse.load (acquire))
        recordDepartureLocked (entry.instanceId.load (acquire));

    // Cleared first, so lock-free readers that check the flag skip the entry while the rest is
    // wiped.
    entry.inUse.store (false, release);
    entry.instanceId.store (0, release);
    resetEntryHistory (entry);
    entry.name = {};
}

void InstanceLinkRegistry::setEntryName (int index, const juce::String& name)
{
    if (! isValidIndex (index))
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    entries[(size_t) index].name = name;
}

juce::String InstanceLinkRegistry::getEntryName (int index) const
{
    if (! isValidIndex (index))
        return {};

    const std::lock_guard<std::mutex> lock (mutex);
    return entries[(size_t) index].name;
}

std::vector<LinkableInstance> InstanceLinkRegistry::listInstances (uint64_t exceptId) const
{
    std::vector<LinkableInstance> list;
    const std::lock_guard<std::mutex> lock (mutex);

    for (int i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries[(size_t) i];
        const auto id = entry.instanceId.load (acquire);

        if (! entry.inUse.load (acquire) || id == 0 || id == exceptId)
            continue;

        // An unnamed entry is listed by its position: index 0 becomes "INST-01".
        const auto name = entry.name.isNotEmpty() ? entry.name : "INST-" + juce::String (i + 1).paddedLeft ('0', 2);
        list.push_back ({ id, name });
    }

    return list;
}

//==============================================================================
uint64_t InstanceLinkRegistry::getDepartureCount() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return departureCount;
}

bool InstanceLinkRegistry::hasIdDepartedSince (uint64_t id, uint64_t since) const
{
    const std::lock_guard<std::mutex> lock (mutex);

    // An id that is live again, in whichever entry, does not count as departed.
    if (id == 0 || isIdInUseLocked (id, -1))
        return false;

    // The since value is an earlier getDepartureCount result, so only later departures match. The
    // ring keeps a limited number, and an id pushed out of it is reported as not departed.
    for (const auto& departure : departures)
        if (departure.id == id && departure.number > since)
            return true;

    return false;
}

void InstanceLinkRegistry::recordDepartureLocked (uint64_t id) noexcept
{
    if (id == 0)
        return;

    ++departureCount;
    // The running count serves both as the departure's number and as its ring position, so the
    // newest overwrites the oldest.
    departures[(size_t) (departureCount % (uint64_t) rememberedDepartures)] = { id, departureCount };
}

void InstanceLinkRegistry::setEntryId (int index, uint64_t id)
{
    if (! isValidIndex (index))
        return;

    const std::lock_guard<std::mutex> lock (mutex);
    auto& entry = entries[(size_t) index];
    const auto oldId = entry.instanceId.load (acquire);

    // Storing the same id again must not look like a departure.
    if (oldId == id)
        return;

    entry.instanceId.store (id, release);

    if (entry.inUse.load (acquire))
        recordDepartureLocked (oldId);
}

uint64_t InstanceLinkRegistry::getEntryId (int index) const noexcept
{
    return isValidIndex (index) ? entries[(size_t) index].instanceId.load (acquire) : 0;
}

int32_t InstanceLinkRegistry::getHitCount (int index) const noexcept
{
    return isValidIndex (index) ? entries[(size_t) index].hitCount.load (acquire) : 0;
}

void InstanceLinkRegistry::resetEntryHistory (Entry& entry) noexcept
{
    // A zero count comes first, so an isMasked call that starts from here on finds no hits to read
    // in this entry.
    entry.hitCount.store (0, release);
    entry.lastHitTime.store (-1, release);
    entry.lastHitVelocity.store (0.0f, release);
    entry.lastHitStampMs.store (0, release);

    for (auto& hit : entry.hits)
        freeHit (hit);
}

//==============================================================================
int32_t InstanceLinkRegistry::publishHit (int index, int64_t time, float velocity, int32_t stampMs) noexcept
{
    if (! isValidIndex (index))
        return 0;

    auto& entry = entries[(size_t) index];
    const auto v = clampLinkLevel (velocity);
    const auto count = entry.hitCount.load (acquire);
    // fetch_add returns the value before the addition, hence the + 1. The sequence is shared by
    // all entries and orders hits across instances, unlike the serial, which counts within one
    // entry.
    const auto published = sequence.fetch_add (1, std::memory_order_acq_rel) + 1;
    // Serial count + 1 goes into slot count modulo the ring size, which is why lookups use serial
    // - 1: in a ring of 8, serial 10 sits in slot 1.
    auto& hit = entry.hits[(size_t) ((uint32_t) count % (uint32_t) hitsPerEntry)];

    // Serial 0 first and the new serial last: a reader never takes the record
    // for hit count + 1 while its fields are half old, half new.
    hit.serial.store (0, release);
    hit.time.store (time, release);
    hit.velocity.store (v, release);
    hit.stampMs.store (stampMs, release);
    hit.sequence.store (published, release);
    hit.flags.store (hitPublished, release);
    hit.serial.store (count + 1, release);

    entry.lastHitTime.store (time, release);
    entry.lastHitVelocity.store (v, release);
    entry.lastHitStampMs.store (stampMs, release);
    // Raised only after the record is complete, because isMasked starts its search at this count.
    entry.hitCount.store (count + 1, release);
    return count + 1;
}

InstanceLinkRegistry::Hit* InstanceLinkRegistry::findOwnHit (int index, int32_t serial) noexcept
{
    if (! isValidIndex (index) || serial == 0)
        return nullptr;

    auto& hit = entries[(size_t) index].hits[(size_t) ((uint32_t) (serial - 1) % (uint32_t) hitsPerEntry)];
    // Once the ring has wrapped, the slot carries a newer serial, and a late update to the old hit
    // is dropped instead of changing the new one.
    return hit.serial.load (acquire) == serial ? &hit : nullptr;
}

void InstanceLinkRegistry::raiseHitVelocity (int index, int32_t serial, float velocity) noexcept
{
    if (auto* hit = findOwnHit (index, serial))
    {
        const auto v = clampLinkLevel (velocity);

        // Loading and storing are separate steps, so this depends on a single thread updating the
        // entry's hits.
        if (v > hit->velocity.load (acquire))
            hit->velocity.store (v, release);
    }
}

void InstanceLinkRegistry::updateHitFlags (int index, int32_t serial, int32_t setFlags, int32_t clearFlags) noexcept
{
    // Clearing is applied last, so a flag passed in both arguments ends up cleared.
    if (auto* hit = findOwnHit (index, serial))
        hit->flags.store ((hit->flags.load (acquire) | setFlags) & ~clearFlags, release);
}

void InstanceLinkRegistry::clearHits (int index) noexcept
{
    if (isValidIndex (index))
        resetEntryHistory (entries[(size_t) index]);
}

//==============================================================================
bool InstanceLinkRegistry::readHit (int index, int32_t serial, HitSnapshot& out) const noexcept
{
    if (! isValidIndex (index) || serial == 0)
        return false;

    const auto& hit = entries[(size_t) index].hits[(size_t) ((uint32_t) (serial - 1) % (uint32_t) hitsPerEntry)];

    // A different serial means the hit was replaced, wiped or is just being written.
    if (hit.serial.load (acquire) != serial)
        return false;

    out.time = hit.time.load (acquire);
    out.velocity = hit.velocity.load (acquire);
    out.stampMs = hit.stampMs.load (acquire);
    out.sequence = hit.sequence.load (acquire);
    out.flags = hit.flags.load (acquire);

    // The owner may have started rewriting the record while it was read: the
    // copy only counts when the serial still names the same hit afterwards.
    return hit.serial.load (acquire) == serial;
}

bool InstanceLinkRegistry::isPartner (const Entry& entry, const MaskQuery& query) noexcept
{
    if (! entry.inUse.load (acquire))
        return false;

    const auto id = entry.instanceId.load (acquire);

    if (id == 0)
        return false;

    for (int k = 0; k < query.partnerCount; ++k)
        if (query.partnerIds[k] == id)
            return true;

    return false;
}

bool InstanceLinkRegistry::isMasked (const MaskQuery& query) const noexcept
{
    // A negative time means there is no host position to compare, so the hit is not masked.
    if (! isValidIndex (query.ownEntry) || query.time < 0 || query.partnerIds == nullptr)
        return false;

    float best = 0.0f;
    auto bestDistance = std::numeric_limits<int64_t>::max();
    bool found = false;

    for (int e = 0; e < numEntries; ++e)
    {
        const auto& entry = entries[(size_t) e];

        if (e == query.ownEntry || ! isPartner (entry, query))
            continue;

        const auto count = entry.hitCount.load (acquire);
        // The count keeps growing while the ring holds only the latest hitsPerEntry records.
        const auto available = std::min<uint32_t> ((uint32_t) count, (uint32_t) hitsPerEntry);

        for (uint32_t k = 0; k < available; ++k)
        {
            // Walks from the newest serial downwards, which is what lets the breaks below end the
            // search early.
            const auto expected = (int32_t) ((uint32_t) count - k);
            HitSnapshot hit;

            if (! readHit (e, expected, hit))
                continue;   // being rewritten or already replaced

            if (hit.sequence == 0 || hit.sequence <= query.historyStartSequence)
                break;      // older hits predate the own history reset

            if (hit.stampMs == 0 || hit.time < 0 || (hit.flags & hitPublished) == 0)
                continue;

            // Positive when the partner hit came first. With nearSamples 64 and windowSamples 480,
            // an own hit at 1100 and a partner hit at 1000 give 100, which counts; an own hit at
            // 900 gives -100, which is skipped.
            const auto distance = query.time - hit.time;

            if (distance < -query.nearSamples)
                continue;   // the partner hit lies too far after ours

            if (distance > query.windowSamples)
                break;      // older hits are further away still

            const auto gap = absolute (distance);

            // Matters for partner hits after ours when nearSamples is larger than windowSamples.
            if (gap > query.windowSamples)
                continue;

            found = true;
            const auto v = clampLinkLevel (hit.velocity);

            // The loudest partner hit decides, not the nearest; distance only settles ties between
            // equal levels.
            if (v > best)
            {
                best = v;
                bestDistance = gap;
            }
            else if (v == best && gap < bestDistance)
            {
                bestDistance = gap;
            }
        }
    }

    if (! found || best < query.minPartnerVelocity)
        return false;

    // A close partner hit masks only clearly weaker hits, a more distant one masks more. With best
    // 0.8 the limit is 0.336 within nearSamples and 0.6 beyond, so an own level of 0.5 is masked
    // only in the second case. A level equal to the limit is not masked.
    const auto factor = bestDistance <= query.nearSamples ? 0.42f : 0.75f;
    return clampLinkLevel (query.level) < factor * best;
}
