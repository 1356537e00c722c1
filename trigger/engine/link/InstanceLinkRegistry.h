#pragma once
#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

/** An instance another instance can link to, as the LINK list shows it. */
struct LinkableInstance
{
    juce::uint64 instanceId = 0;
    juce::String name;
};

/** The process-wide registry through which plug-in instances in one host
    process see each other's hits for bleed control.

    Claiming, releasing, names, id checks and listing run under the mutex on
    message or host threads. Each entry's hit ring has one writer, its owner's
    audio thread, and is read by the other instances' audio threads without any
    lock: a record is only trusted while its serial matches the hit number the
    reader expects, before and after its fields are read. */
class InstanceLinkRegistry
{
public:
    static constexpr int numEntries = 32;
    static constexpr int hitsPerEntry = 32;

    enum HitFlags : int32_t { hitPublished = 1, hitFired = 2, hitMasked = 4 };

    struct Hit
    {
        std::atomic<int64_t> time { -1 };           // host timeline onset in samples
        std::atomic<float> velocity { 0.0f };       // 0..1, may grow while the hit waits
        std::atomic<int32_t> stampMs { 0 };         // owner's millisecond counter, 0 = unstamped
        std::atomic<uint64_t> sequence { 0 };       // registry sequence after this hit's increment
        std::atomic<int32_t> flags { 0 };           // HitFlags
        std::atomic<int32_t> serial { 0 };          // hit number k, 0 while being written
    };

    struct Entry
    {
        std::atomic<bool> inUse { false };
        std::atomic<uint64_t> instanceId { 0 };
        std::atomic<int64_t> lastHitTime { -1 };
        std::atomic<float> lastHitVelocity { 0.0f };
        std::atomic<int32_t> lastHitStampMs { 0 };
        std::array<Hit, hitsPerEntry> hits;
        std::atomic<int32_t> hitCount { 0 };        // hit k lives in hits[(k - 1) mod 32]
        juce::String name;                          // guarded by the registry mutex
    };

    /** What a due hit is compared against: the block's link settings and the hit itself. */
    struct MaskQuery
    {
        int ownEntry = -1;
        const uint64_t* partnerIds = nullptr;
        int partnerCount = 0;
        int64_t time = -1;                          // the due hit's host onset
        float level = 0.0f;                         // the due hit's strength
        int64_t windowSamples = 1;                  // W
        int64_t nearSamples = 1;                    // Wnear
        float minPartnerVelocity = 0.0f;
        uint64_t historyStartSequence = 0;          // partner hits at or below are ignored
    };

    /** A consistent copy of one published hit. */
    struct HitSnapshot
    {
        int64_t time = -1;
        float velocity = 0.0f;
        int32_t stampMs = 0;
        uint64_t sequence = 0;
        int32_t flags = 0;
    };

    /** The module's registry, built on first use. A separate object is only for tests. */
    static InstanceLinkRegistry& getInstance();

    InstanceLinkRegistry() = default;

    //==============================================================================
    // Under the mutex: message and host threads only

    /** True for id 0, and for an id that an entry other than exceptEntry holds. */
    bool isIdInUse (uint64_t id, int exceptEntry = -1) const;

    /** A non-zero id that isIdInUse rejects. */
    uint64_t generateUniqueId (int exceptEntry = -1) const;

    /** The first free entry, reset and given the id and name; -1 when all are taken. */
    int claimEntry (uint64_t id, const juce::String& name);

    /** Frees the entry; ignored for an index outside 0..31. */
    void releaseEntry (int index);

    void setEntryName (int index, const juce::String& name);
    juce::String getEntryName (int index) const;

    /** Entries in use with a non-zero id other than exceptId, in index order;
        an empty name is shown as "INST-" and the two-digit entry number. */
    std::vector<LinkableInstance> listInstances (uint64_t exceptId) const;

    /** How many times an id has stopped being held by any entry (a release, or an entry
        taking another id) since the registry was built. */
    uint64_t getDepartureCount() const;

    /** True when no entry holds the id now and it was held until a departure counted
        after `departureCount`. Only the newest departures are remembered: an id gone
        longer ago counts as never seen. */
    bool hasIdDepartedSince (uint64_t id, uint64_t departureCount) const;

    /** Changes an entry's id (restoring a saved id); the old id counts as departed.
        Readers without the lock see either the old or the new id. */
    void setEntryId (int index, uint64_t id);

    //==============================================================================
    // Lock-free

    uint64_t getEntryId (int index) const noexcept;

    uint64_t currentSequence() const noexcept { return sequence.load (std::memory_order_acquire); }

    // Audio side, called only by the entry's owner
    /** Writes the next hit into the entry's ring; returns its serial (hit number). */
    int32_t publishHit (int index, int64_t time, float velocity, int32_t stampMs) noexcept;
    void raiseHitVelocity (int index, int32_t serial, float velocity) noexcept;
    void updateHitFlags (int index, int32_t serial, int32_t setFlags, int32_t clearFlags) noexcept;

    /** Frees every hit of the entry and its last-hit fields. */
    void clearHits (int index) noexcept;

    // Audio side, any reader
    /** The Hard rule: true when a selected partner's hit masks the query's hit. */
    bool isMasked (const MaskQuery& query) const noexcept;

    /** Copies hit number serial of the entry; false when it is not (or no longer) there whole. */
    bool readHit (int index, int32_t serial, HitSnapshot& out) const noexcept;

    int32_t getHitCount (int index) const noexcept;

private:
    static bool isValidIndex (int index) noexcept { return index >= 0 && index < numEntries; }
    Hit* findOwnHit (int index, int32_t serial) noexcept;
    bool isIdInUseLocked (uint64_t id, int exceptEntry) const noexcept;
    static void resetEntryHistory (Entry& entry) noexcept;
    static bool isPartner (const Entry& entry, const MaskQuery& query) noexcept;
    void recordDepartureLocked (uint64_t id) noexcept;

    /** An id that stopped being held, numbered by the departure count after it. */
    struct Departure
    {
        uint64_t id = 0;
        uint64_t number = 0;
    };
    static constexpr int rememberedDepartures = 1024;

    std::array<Entry, numEntries> entries;
    std::atomic<uint64_t> sequence { 0 };
    mutable std::mutex mutex;
    std::array<Departure, rememberedDepartures> departures {};   // a ring, guarded by the mutex
    uint64_t departureCount = 0;                                  // guarded by the mutex

    JUCE_DECLARE_NON_COPYABLE (InstanceLinkRegistry)
};
