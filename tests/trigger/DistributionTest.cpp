/*
 * Checks how a pool of samples is laid out on a grid of 12 velocity layers by 5 round robins, and
 * when the layout is refused. A pool whose files have velocity tags is placed by its tags (source
 * 1); a single untagged file switches the whole pool to an order by loudness (source 2). The tests
 * build a pool, distribute it into a grid and compare paths slot by slot. Refusals start from a
 * grid that already holds a sample, to show that it survives, and run the path-only pre-check on
 * the same files, which must give the same message.
 */
#include <gtest/gtest.h>
#include "SampleDistribution.h"
#include "SampleLibraryTestSupport.h"

using namespace kestorpad;
using namespace kestorpad::librarytest;

namespace
{
CellPool poolOf (const std::vector<const char*>& paths)
{
    CellPool pool;
    for (auto* path : paths)
        pool.push_back (makeSampleCell (path));
    return pool;
}

/** Loudness rises with the index, so the level order is the index order. */
CellPool untaggedPool (int count)
{
    // Levels are 1 dB apart, from -60 dB for hit00 upwards, far beyond the sorting tolerance.
    // Because the pool arrives in reverse, a layout that merely kept the input order would fail
    // the tests.
    CellPool pool;
    for (int i = count - 1; i >= 0; --i)   // handed in loudest first
        pool.push_back (makeSampleCell ("/kit/hit" + juce::String (i).paddedLeft ('0', 2) + ".wav", -60.0f + (float) i));
    return pool;
}

juce::String pathAt (const MatrixGrid& grid, int layer, int roundRobin)
{
    return at (grid, layer, roundRobin).path;
}

struct Place
{
    // Both count from zero, while round-robin tags count from one: RR1 is slot 0.
    int layer, roundRobin;
    const char* path;
};

void expectPlaces (const MatrixGrid& grid, std::initializer_list<Place> places)
{
    // Looks at the listed slots only. A stray sample elsewhere goes unnoticed unless the test also
    // compares countOccupied.
    for (const auto& place : places)
        EXPECT_EQ (pathAt (grid, place.layer, place.roundRobin), place.path)
            << "layer " << place.layer << ", round robin " << place.roundRobin;
}

/** A grid that a failed distribution must leave alone. */
MatrixGrid sentinelGrid()
{
    MatrixGrid grid;
    // This is the last slot of the grid, layer 12 and round robin 5 counted from one, so clearing
    // the grid before a refusal would show up here.
    at (grid, 11, 4) = makeSampleCell ("/kit/previous.wav");
    return grid;
}

juce::StringArray pathsOf (const CellPool& pool)
{
    // Pool order is kept, because the pre-check reports the first offence it meets in list order.
    juce::StringArray paths;
    for (const auto& cell : pool)
        paths.add (cell.path);
    return paths;
}
} // namespace

TEST (Distribution, EmptyPoolGivesAnEmptyGrid)
{
    // Success with nothing to place still replaces the grid: the earlier sample must be gone,
    // unlike after a refusal.
    auto grid = sentinelGrid();
    EXPECT_TRUE (SampleDistribution::distributeSamples ({}, 0, grid, nullptr));
    EXPECT_EQ (countOccupied (grid), 0);
}

TEST (Distribution, OverFullPoolFailsUnlessPlaceholdersAreDropped)
{
    auto pool = untaggedPool (61);
    auto grid = sentinelGrid();
    juce::String error;
    EXPECT_FALSE (SampleDistribution::distributeSamples (pool, 0, grid, &error));
    EXPECT_EQ (error, "BIN full. Maximum 60 samples.");
    EXPECT_EQ (pathAt (grid, 11, 4), "/kit/previous.wav");

    // The last cell pushed is hit00, so 60 real samples remain beside the missing one. The limit
    // therefore applies after placeholders and empty cells are dropped, not to the raw pool size,
    // which is 62 by the time of the second call.
    pool.back() = makeMissingCell ("/kit/gone.wav");
    pool.push_back (MatrixCell {});   // an empty cell counts for nothing either
    EXPECT_TRUE (SampleDistribution::distributeSamples (pool, 0, grid, &error));
    EXPECT_EQ (countOccupied (grid), 60);
    for (const auto& cell : grid)
        EXPECT_NE (cell.path, "/kit/gone.wav");
}

TEST (Distribution, TagsPlaceEachSampleAndUntaggedRoundRobinsFillTheGaps)
{
    auto pool = poolOf ({ "/kit/Kick_V5_RR1.wav", "/kit/Kick_V1.wav", "/kit/Kick_V1_RR2.wav", "/kit/Kick_V1_RR1.wav" });
    // Switches off Kick_V1.wav before placing, so that the check below proves that placement turns
    // cells on again.
    pool[1].enabled = false;
    MatrixGrid grid;
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 1, grid, nullptr));

    // V1 and V5 are the two tags in use, so they become layers 0 and 1. RR1 and RR2 claim slots 0
    // and 1 of their layer first, whatever their position in the pool, and the V1 file without a
    // round-robin tag takes the first free slot, 2.
    expectPlaces (grid, { { 0, 0, "/kit/Kick_V1_RR1.wav" },
                          { 0, 1, "/kit/Kick_V1_RR2.wav" },
                          { 0, 2, "/kit/Kick_V1.wav" },
                          { 1, 0, "/kit/Kick_V5_RR1.wav" } });
    EXPECT_EQ (countOccupied (grid), 4);
    for (const auto& cell : grid)
        if (cell.occupied)
        {
            EXPECT_EQ (cell.source, 1);
            EXPECT_TRUE (cell.enabled);
            EXPECT_NE (cell.sample, nullptr);
        }
}

TEST (Distribution, VelocityTagsInUseBecomeTheLowestLayersInTagOrder)
{
    // V0 is a tag of its own, below V1; gaps between tags close up.
    auto pool = poolOf ({ "/kit/s_v9.wav", "/kit/s_v2.wav", "/kit/s_v5.wav", "/kit/s_v0.wav" });
    MatrixGrid grid;
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 0, grid, nullptr));
    expectPlaces (grid, { { 0, 0, "/kit/s_v0.wav" },
                          { 1, 0, "/kit/s_v2.wav" },
                          { 2, 0, "/kit/s_v5.wav" },
                          { 3, 0, "/kit/s_v9.wav" } });
}

TEST (Distribution, SameTagsFillRoundRobinsQuietestFirstThenByPath)
{
    CellPool pool;
    pool.push_back (makeSampleCell ("/kit/b_v1.wav", -10.0f));
    pool.push_back (makeSampleCell ("/kit/c_v1.wav", -30.0f));
    pool.push_back (makeSampleCell ("/kit/a_v1.wav", -10.000001f));   // within the tolerance: path decides
    MatrixGrid grid;
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 0, grid, nullptr));
    expectPlaces (grid, { { 0, 0, "/kit/c_v1.wav" },
                          { 0, 1, "/kit/a_v1.wav" },
                          { 0, 2, "/kit/b_v1.wav" } });
}

TEST (Distribution, TagRefusalsLeaveTheGridAndMatchThePreCheck)
{
    struct Refusal
    {
        std::vector<const char*> paths;
        const char* message;
    };
    // The third case has six files for five slots even though only one names its slot. The fourth
    // has thirteen distinct tags, V0 to V12: V0 passes the range check and takes a layer of its
    // own, so the layer count is what refuses it. The very long digit run must still read as a
    // number that is too large, not wrap round into the valid range.
    const Refusal refusals[] = {
        { { "/kit/a_V2_RR3.wav", "/kit/b_V2_RR3.wav" }, "Duplicate target: V2 RR3." },
        { { "/kit/a_V4.wav", "/kit/b_V4.wav", "/kit/c_V4.wav", "/kit/d_V4.wav", "/kit/e_V4.wav", "/kit/f_V4.wav" },
          "Too many round robins for V4. Maximum 5." },
        { { "/kit/a_V4_RR1.wav", "/kit/b_V4.wav", "/kit/c_V4.wav", "/kit/d_V4.wav", "/kit/e_V4.wav", "/kit/f_V4.wav" },
          "Too many round robins for V4. Maximum 5." },
        { { "/kit/s_V0.wav", "/kit/s_V1.wav", "/kit/s_V2.wav", "/kit/s_V3.wav", "/kit/s_V4.wav", "/kit/s_V5.wav", "/kit/s_V6.wav",
            "/kit/s_V7.wav", "/kit/s_V8.wav", "/kit/s_V9.wav", "/kit/s_V10.wav", "/kit/s_V11.wav", "/kit/s_V12.wav" },
          "Too many velocity layers. Maximum 12." },
        { { "/kit/s_V1.wav", "/kit/s_V13.wav" }, "Velocity tag out of range. Use V1-V12." },
        { { "/kit/s_V99999999999999.wav" }, "Velocity tag out of range. Use V1-V12." },
        { { "/kit/s_V1_RR6.wav" }, "Round-robin tag out of range. Use RR1-RR5." },
    };

    for (const auto& r : refusals)
    {
        SCOPED_TRACE (r.message);
        const auto pool = poolOf (r.paths);
        auto grid = sentinelGrid();
        juce::String error;
        EXPECT_FALSE (SampleDistribution::distributeSamples (pool, 0, grid, &error));
        EXPECT_EQ (error, r.message);
        EXPECT_EQ (pathAt (grid, 11, 4), "/kit/previous.wav");
        EXPECT_FALSE (SampleDistribution::distributeSamples (pool, 0, grid, nullptr));   // no text wanted: no crash

        // The pre-check sees paths alone, without levels or audio, yet must reach the same verdict
        // and wording as the distribution.
        juce::String preCheck;
        EXPECT_FALSE (SampleDistribution::validateBinTags (pathsOf (pool), 0, &preCheck));
        EXPECT_EQ (preCheck, r.message);
        EXPECT_TRUE (SampleDistribution::validateBinTags (pathsOf (pool), 1, &preCheck));   // manual mode needs no tags
    }
}

TEST (Distribution, OneUntaggedSampleSendsTheWholePoolToTheLevelLayout)
{
    // The two tagged files would collide at V2 RR3, but plain.wav makes tags irrelevant, so the
    // three are laid out by level: -30, -20, then -10 dB. The pre-check has to accept the same
    // list, or it would turn away files that can be placed.
    CellPool pool;
    pool.push_back (makeSampleCell ("/kit/a_V2_RR3.wav", -10.0f));
    pool.push_back (makeSampleCell ("/kit/b_V2_RR3.wav", -20.0f));   // would be a duplicate target by tags
    pool.push_back (makeSampleCell ("/kit/plain.wav", -30.0f));
    MatrixGrid grid;
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 0, grid, nullptr));
    expectPlaces (grid, { { 0, 0, "/kit/plain.wav" },
                          { 1, 0, "/kit/b_V2_RR3.wav" },
                          { 2, 0, "/kit/a_V2_RR3.wav" } });
    EXPECT_EQ (at (grid, 0, 0).source, 2);
    EXPECT_TRUE (SampleDistribution::validateBinTags (pathsOf (pool), 0, nullptr));
}

TEST (Distribution, LevelLayoutSpreadsByPriority)
{
    struct Layout
    {
        int count, priority, roundRobins;
    };
    // Priority 0 spreads over layers first and uses the fewest round robins that fit, count / 12
    // rounded up: 25 samples need 3. Priority 1 fills round robins first, up to 5 or the sample
    // count if lower: 7 samples give 5 in layer 0 and 2 in layer 1.
    const Layout layouts[] = { { 7, 0, 1 }, { 7, 1, 5 }, { 13, 0, 2 }, { 24, 0, 2 }, { 25, 0, 3 }, { 3, 1, 3 },
                               { 60, 0, 5 }, { 60, 1, 5 }, { 1, 0, 1 } };

    for (const auto& l : layouts)
    {
        SCOPED_TRACE (juce::String (l.count) + " samples, priority " + juce::String (l.priority));
        MatrixGrid grid;
        ASSERT_TRUE (SampleDistribution::distributeSamples (untaggedPool (l.count), l.priority, grid, nullptr));
        EXPECT_EQ (countOccupied (grid), l.count);

        // Sample k (quietest first) sits at layer k / R, round robin k mod R.
        for (int k = 0; k < l.count; ++k)
        {
            // With 13 samples and 2 round robins, the loudest, k = 12, lands at layer 6, round
            // robin 0, leaving that layer's second slot empty.
            const auto& cell = at (grid, k / l.roundRobins, k % l.roundRobins);
            EXPECT_EQ (cell.path, "/kit/hit" + juce::String (k).paddedLeft ('0', 2) + ".wav");
            EXPECT_EQ (cell.source, 2);
            EXPECT_TRUE (cell.enabled);
        }
    }
}

TEST (Distribution, LevelOrderFallsBackToRmsThenPath)
{
    // A strict comparison of levels would put b ahead of a and c. Within the tolerance the three
    // tie, so RMS moves c (0.3) behind the other two, whose RMS values tie as well, and the path
    // puts a before b. z is 20 dB quieter and comes first despite its high RMS.
    CellPool pool;
    pool.push_back (makeSampleCell ("/kit/c.wav", -20.0f, 0.3f));
    pool.push_back (makeSampleCell ("/kit/b.wav", -20.000002f, 0.2f));   // same level within 1e-5 dB: RMS decides
    pool.push_back (makeSampleCell ("/kit/a.wav", -20.0f, 0.2000001f));  // same RMS within 1e-6: path decides
    pool.push_back (makeSampleCell ("/kit/z.wav", -40.0f, 0.9f));
    MatrixGrid grid;
    ASSERT_TRUE (SampleDistribution::distributeSamples (pool, 0, grid, nullptr));
    expectPlaces (grid, { { 0, 0, "/kit/z.wav" },
                          { 1, 0, "/kit/a.wav" },
                          { 2, 0, "/kit/b.wav" },
                          { 3, 0, "/kit/c.wav" } });
}

TEST (Distribution, PreCheckCountsAndWalksTheListInOrder)
{
    // These paths also carry an out-of-range RR9, so the expected message shows that the count is
    // tested before the tags. Unlike the tag rules, the count limit holds in mode 1 too.
    juce::StringArray sixtyOne;
    for (int i = 0; i < 61; ++i)
        sixtyOne.add ("/kit/s_V1_RR9_" + juce::String (i) + ".wav");
    juce::String error;
    for (int mode : { 0, 1 })
    {
        EXPECT_FALSE (SampleDistribution::validateBinTags (sixtyOne, mode, &error));
        EXPECT_EQ (error, "BIN full. Maximum 60 samples.");
    }

    // A path's velocity tag is tested before its round-robin tag, paths in list order.
    EXPECT_FALSE (SampleDistribution::validateBinTags ({ "/kit/a_V1_RR7.wav", "/kit/b_V14.wav" }, 0, &error));
    EXPECT_EQ (error, "Round-robin tag out of range. Use RR1-RR5.");
    EXPECT_FALSE (SampleDistribution::validateBinTags ({ "/kit/a_V14_RR7.wav" }, 0, &error));
    EXPECT_EQ (error, "Velocity tag out of range. Use V1-V12.");

    // The round-robin message names the tag, not the layer.
    EXPECT_FALSE (SampleDistribution::validateBinTags ({ "/kit/a_V9.wav", "/kit/b_V9.wav", "/kit/c_V9.wav", "/kit/d_V9.wav",
                                                         "/kit/e_V9_RR5.wav", "/kit/f_V9.wav" }, 0, &error));
    // V9 is the only tag here and would become layer 0. RR5 takes one slot, leaving four for the
    // five files without a round-robin tag.
    EXPECT_EQ (error, "Too many round robins for V9. Maximum 5.");

    // A layer may mix files with and without round-robin tags, and both the highest tags and an
    // empty list are valid.
    EXPECT_TRUE (SampleDistribution::validateBinTags ({ "/kit/a_V1_RR1.wav", "/kit/b_V1.wav", "/kit/c_V12_RR5.wav" }, 0, &error));
    EXPECT_TRUE (SampleDistribution::validateBinTags ({}, 0, &error));
}
