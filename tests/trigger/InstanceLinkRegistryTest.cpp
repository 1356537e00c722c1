#include "link/InstanceLinkRegistry.h"
#include "link/InstanceIdentity.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// The registry on its own: entries, identity helpers, the Hard masking rule and
// the lock-free hit records. Each test uses a registry of its own, so the
// module's shared one (held by every processor the other tests build) is never touched.

namespace
{
constexpr int64_t window48k = 672;   // 14 ms at 48 kHz
constexpr int64_t near48k = 168;     // 3.5 ms
constexpr float partnerFloor = 0.010351f;

struct RegistryFixture : ::testing::Test
{
    std::unique_ptr<InstanceLinkRegistry> registry = std::make_unique<InstanceLinkRegistry>();
};

/** An own entry, one selected partner and one entry nobody selected. */
struct MaskingFixture : RegistryFixture
{
    static constexpr uint64_t ownId = 0x1001, partnerId = 0x2002, strangerId = 0x3003;
    int own = -1, partner = -1, stranger = -1;
    std::array<uint64_t, 16> partners { { partnerId } };

    void SetUp() override
    {
        own = registry->claimEntry (ownId, "own");
        partner = registry->claimEntry (partnerId, "partner");
        stranger = registry->claimEntry (strangerId, "stranger");
    }

    void publish (int entry, int64_t time, float velocity, int32_t stamp = 77)
    {
        ASSERT_NE (registry->publishHit (entry, time, velocity, stamp), 0);
    }

    bool masked (int64_t time, float level, uint64_t historyStart = 0, float floor = partnerFloor) const
    {
        InstanceLinkRegistry::MaskQuery query;
        query.ownEntry = own;
        query.partnerIds = partners.data();
        query.partnerCount = 1;
        query.time = time;
        query.level = level;
        query.windowSamples = window48k;
        query.nearSamples = near48k;
        query.minPartnerVelocity = floor;
        query.historyStartSequence = historyStart;
        return registry->isMasked (query);
    }
};
} // namespace

TEST (InstanceIdentity, IdFromHexText)
{
    EXPECT_EQ (instanceIdFromHex (""), 0u);
    EXPECT_EQ (instanceIdFromHex ("  zz "), 0u);
    EXPECT_EQ (instanceIdFromHex (" 1A2b "), 0x1A2Bu);
    EXPECT_EQ (instanceIdFromHex ("0x-12:ab"), 0x12ABu);        // 'x', '-' and ':' are skipped
    EXPECT_EQ (instanceIdFromHex ("1ffffffffffffffff"), ~0ull);   // wraps modulo 2^64
    EXPECT_EQ (instanceIdFromHex (instanceIdToHex (0xABCDEF0123456789ull)), 0xABCDEF0123456789ull);
}

TEST_F (RegistryFixture, ClaimReleaseAndReuse)
{
    for (int i = 0; i < InstanceLinkRegistry::numEntries; ++i)
        ASSERT_EQ (registry->claimEntry (100u + (uint64_t) i, "n" + juce::String (i)), i);

    EXPECT_EQ (registry->claimEntry (999, "thirty-third"), -1);
    EXPECT_FALSE (registry->isIdInUse (999));

    // A released entry is free again, empty, and the next claim takes it.
    registry->publishHit (7, 5000, 0.5f, 1);
    registry->releaseEntry (7);
    EXPECT_FALSE (registry->isIdInUse (107));
    EXPECT_EQ (registry->getEntryName (7), "");
    EXPECT_EQ (registry->claimEntry (999, ""), 7);
    EXPECT_EQ (registry->getHitCount (7), 0);
    EXPECT_EQ (registry->getEntryId (7), 999u);

    registry->releaseEntry (-1);   // out of range: ignored
    registry->releaseEntry (32);
    EXPECT_EQ (registry->listInstances (0).size(), 32u);
}

TEST_F (RegistryFixture, IdChecksGenerationAndListing)
{
    EXPECT_TRUE (registry->isIdInUse (0));
    const auto first = registry->claimEntry (0xAAAA, "Kick");
    const auto second = registry->claimEntry (0xBBBB, "");
    EXPECT_TRUE (registry->isIdInUse (0xAAAA));
    EXPECT_FALSE (registry->isIdInUse (0xAAAA, first));   // the own entry is excepted
    EXPECT_TRUE (registry->isIdInUse (0xBBBB, first));

    const auto generated = registry->generateUniqueId();
    EXPECT_NE (generated, 0u);
    EXPECT_FALSE (registry->isIdInUse (generated));

    // The caller's own id is left out; an empty name shows the entry number.
    const auto list = registry->listInstances (0xAAAA);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].instanceId, 0xBBBBu);
    EXPECT_EQ (list[0].name, "INST-0" + juce::String (second + 1));

    registry->setEntryName (second, "Snare");
    registry->setEntryId (second, 0xCCCC);
    const auto renamed = registry->listInstances (0);
    ASSERT_EQ (renamed.size(), 2u);
    EXPECT_EQ (renamed[0].name, "Kick");
    EXPECT_EQ (renamed[1].instanceId, 0xCCCCu);
    EXPECT_EQ (renamed[1].name, "Snare");
}

TEST_F (RegistryFixture, RemembersWhichIdsLeftAfterAPointInTime)
{
    const auto a = registry->claimEntry (0xA, "a");
    const auto since = registry->getDepartureCount();
    const auto b = registry->claimEntry (0xB, "b");
    EXPECT_FALSE (registry->hasIdDepartedSince (0xB, since));   // still held

    registry->releaseEntry (b);
    registry->setEntryId (a, 0xD);                              // a restore gives the entry its saved id
    EXPECT_TRUE (registry->hasIdDepartedSince (0xB, since));
    EXPECT_TRUE (registry->hasIdDepartedSince (0xA, since));
    EXPECT_FALSE (registry->hasIdDepartedSince (0xC, since));   // never held
    EXPECT_FALSE (registry->hasIdDepartedSince (0xB, registry->getDepartureCount()));   // left before that point

    registry->claimEntry (0xB, "b again");
    EXPECT_FALSE (registry->hasIdDepartedSince (0xB, since));   // back again

    // Only the newest departures are remembered.
    for (uint64_t id = 0x100; id < 0x100 + 1100; ++id)
        registry->releaseEntry (registry->claimEntry (id, {}));
    EXPECT_FALSE (registry->hasIdDepartedSince (0x100, since));
    EXPECT_TRUE (registry->hasIdDepartedSince (0x100 + 1099, since));
}

TEST_F (MaskingFixture, HardRuleTable)
{
    struct Case
    {
        const char* name;
        int64_t partnerOffset;   // partner hit time minus own hit time
        float partnerVelocity;
        float ownLevel;
        bool expectMasked;
    };
    const Case cases[] = {
        { "same time, 0.37 < 0.42 x 0.9", 0, 0.9f, 0.37f, true },
        { "same time, 0.38 >= 0.378", 0, 0.9f, 0.38f, false },
        { "3 ms after ours counts as near", 144, 0.9f, 0.37f, true },
        { "3.5 ms before ours still near", -near48k, 0.9f, 0.37f, true },
        { "5 ms before: factor 0.75, 0.6 < 0.675", -240, 0.9f, 0.6f, true },
        { "5 ms before: 0.68 not below 0.675", -240, 0.9f, 0.68f, false },
        { "5 ms after ours is ignored", 240, 0.9f, 0.05f, false },
        { "just past the window", -(window48k + 1), 0.9f, 0.05f, false },
        { "at the window edge", -window48k, 0.9f, 0.6f, true },
        { "partner below the loudness floor", 0, 0.01f, 0.0f, false },
        { "partner velocity above 1 counts as 1", 0, 3.0f, 0.41f, true },
    };

    for (const auto& c : cases)
    {
        registry->clearHits (partner);
        publish (partner, 10000 + c.partnerOffset, c.partnerVelocity);
        EXPECT_EQ (masked (10000, c.ownLevel), c.expectMasked) << c.name;
    }
}

TEST_F (MaskingFixture, LoudestPartnerHitDecidesAndItsDistanceSetsTheFactor)
{
    // A near but soft hit and a farther loud one: the loud one counts, at 0.75.
    publish (partner, 9760, 0.9f);    // 5 ms before
    publish (partner, 10000, 0.5f);   // same time
    EXPECT_TRUE (masked (10000, 0.6f));     // 0.6 < 0.75 x 0.9
    EXPECT_FALSE (masked (10000, 0.7f));

    // Equal velocities: the nearer one sets the factor.
    registry->clearHits (partner);
    publish (partner, 9760, 0.9f);
    publish (partner, 10000, 0.9f);
    EXPECT_FALSE (masked (10000, 0.5f));    // 0.5 >= 0.42 x 0.9, though below 0.75 x 0.9
}

TEST_F (MaskingFixture, WhatNeverMasks)
{
    publish (partner, 10000, 1.0f);
    publish (stranger, 10000, 1.0f);
    EXPECT_TRUE (masked (10000, 0.1f));

    EXPECT_FALSE (masked (-1, 0.1f)) << "no timeline position";
    EXPECT_FALSE (masked (10000, 0.1f, 0, 1.1f)) << "partner below a floor raised by the threshold";
    EXPECT_FALSE (masked (10000, 0.1f, registry->currentSequence())) << "published before the own history reset";

    partners[0] = strangerId + 1;   // a selected id that no instance holds
    EXPECT_FALSE (masked (10000, 0.1f));

    // Unstamped hits do not count; the stranger's hit only counts once selected.
    partners[0] = strangerId;
    registry->clearHits (stranger);
    publish (stranger, 10000, 1.0f, 0);
    EXPECT_FALSE (masked (10000, 0.1f));

    // A released partner is gone with its hits.
    partners[0] = partnerId;
    registry->releaseEntry (partner);
    EXPECT_FALSE (masked (10000, 0.1f));
}

TEST_F (MaskingFixture, OwnRecordsSerialsFlagsAndRaisedVelocity)
{
    for (int k = 1; k <= 40; ++k)
        EXPECT_EQ (registry->publishHit (own, 1000 * k, 0.2f, 5), k);

    InstanceLinkRegistry::HitSnapshot hit;
    EXPECT_FALSE (registry->readHit (own, 8, hit)) << "overwritten by hit 40";
    ASSERT_TRUE (registry->readHit (own, 9, hit));
    EXPECT_EQ (hit.time, 9000);
    EXPECT_EQ (hit.flags, InstanceLinkRegistry::hitPublished);

    registry->raiseHitVelocity (own, 40, 0.7f);
    registry->raiseHitVelocity (own, 40, 0.3f);   // never lowered
    registry->raiseHitVelocity (own, 8, 1.0f);    // stale serial: ignored
    registry->updateHitFlags (own, 40, InstanceLinkRegistry::hitMasked, InstanceLinkRegistry::hitFired);
    registry->updateHitFlags (own, 40, InstanceLinkRegistry::hitFired, InstanceLinkRegistry::hitMasked);
    ASSERT_TRUE (registry->readHit (own, 40, hit));
    EXPECT_FLOAT_EQ (hit.velocity, 0.7f);
    EXPECT_EQ (hit.flags, InstanceLinkRegistry::hitPublished | InstanceLinkRegistry::hitFired);
    ASSERT_TRUE (registry->readHit (own, 9, hit));
    EXPECT_FLOAT_EQ (hit.velocity, 0.2f);

    registry->clearHits (own);
    EXPECT_EQ (registry->getHitCount (own), 0);
    EXPECT_FALSE (registry->readHit (own, 40, hit));
}

TEST_F (MaskingFixture, TsanReaderNeverAcceptsAHalfRewrittenRecord)
{
    // The writer laps the ring until the reader has seen enough; every record it
    // writes has fields derived from its serial. A reader that took a record which
    // was rewritten under it would see fields of a different hit than the serial
    // it expected. The reader counts the reads that overlapped a write (the count
    // moved while it read) and stops once it has plenty, or after a few seconds on
    // a machine too busy to run both threads at once.
    std::atomic<bool> stop { false };
    std::thread writer ([&]
    {
        for (int32_t k = 1; k < 1'000'000'000 && ! stop.load (std::memory_order_relaxed); ++k)
            registry->publishHit (partner, (int64_t) k * 7, (float) (k % 1000) / 1000.0f, k);
    });

    int accepted = 0, overlapped = 0, mismatched = 0;
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (overlapped < 20000 && std::chrono::steady_clock::now() < giveUpAt)
    {
        const auto count = registry->getHitCount (partner);
        const auto oldest = count - InstanceLinkRegistry::hitsPerEntry + 1;   // the next to be overwritten

        for (auto serial : { oldest, oldest + 1, count })
        {
            InstanceLinkRegistry::HitSnapshot hit;

            if (serial <= 0 || ! registry->readHit (partner, serial, hit))
                continue;

            ++accepted;
            if (registry->getHitCount (partner) != count)
                ++overlapped;
            if (hit.time != (int64_t) serial * 7 || hit.stampMs != serial
                || hit.velocity != (float) (serial % 1000) / 1000.0f)
                ++mismatched;
        }
    }

    stop = true;
    writer.join();
    EXPECT_GT (accepted, 0);
    EXPECT_EQ (mismatched, 0) << "of " << accepted << " accepted, " << overlapped << " during a write";
}
