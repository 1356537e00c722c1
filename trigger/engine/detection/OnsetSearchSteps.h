#pragma once
#include <algorithm>

// The onset search's steps from the span to the search's own onset (before the dating steps move
// it to the hit's attack). Back offsets: 1 is the newest sample the search reads.
namespace onsetsearch
{
/** The bare levels of these steps, as shares of the span's strongest novelty unless said otherwise. */
struct CoreSearchBounds
{
    float silentNovelty = 1.0e-6f;         // below it a sample carries no novelty at all
    float regionShareOfPeak = 0.08f;       // the region goes on while the novelty stays at this share
    float strongShareOfPeak = 0.55f;       // the oldest sample at this share is the region's strong start
    float strongShareFloorOfPeak = 0.14f;
    float energyShare = 0.4f;              // the energy point: this share of the region's novelty has arrived
    float frontRiseWeight = 16.0f;         // a front rise weighs this much more than a front score
    float strongFrontShareOfLargest = 0.24f;
    float lowNoveltyShareOfScoreFloor = 0.35f;
    float lowNoveltyFloor = 0.005f;
    float confirmingNoveltyShareOfPeak = 0.14f;
    float confirmingRiseShareOfLargest = 0.06f;
    float confirmingScoreShareOfLargest = 0.64f;
};
inline constexpr CoreSearchBounds coreSearch {};

/** The detector's settings the steps read. */
struct CoreSearchTuning
{
    int quietRun = 3;               // samples below the levels that close a region or interrupt a front
    float frontScoreFloor = 0.035f;
};

/** Steps 2-3: the span the search reads and where the pending front began in it. */
struct SearchSpan
{
    int oldest = 0;                // the span runs from back offset 1 to this one
    int pendingStart = -1;         // the pending front start's back offset, -1 when none lies in the history
    int earliestBack = 0;          // how far the dating steps may reach back
    bool boundedByPrevious = false;
};

/** Step 4: the strongest novelty and its back offset. */
struct StrongestNovelty
{
    float level = -1.0f;
    int back = 1;
};

/** Steps 5-6: the region of novelty around the strongest sample. */
struct NoveltyRegion
{
    float peak = 0.0f;     // the strongest novelty (h)
    int strongSample = 1;  // the strongest sample, then the oldest clearly strong one (e)
    int end = 1;           // the region's oldest sample
    bool closed = false;   // a quiet run ended it before the span's end
};

/** Step 8: the front point and the largest front measures of the region. */
struct FrontMeasures
{
    int point = 1;
    float largestRise = 0.0f;
    float largestScore = 0.0f;
};

/** Step 5: extends the region towards older samples while the novelty stays up, bridging short gaps. */
template <typename NoveltyAt>
NoveltyRegion noveltyRegionFrom (const StrongestNovelty& strongest, int spanEnd, int quietRun, NoveltyAt nov) noexcept
{
    NoveltyRegion region;
    region.peak = strongest.level;
    region.strongSample = region.end = strongest.back;
    const auto regionLevel = std::max (coreSearch.regionShareOfPeak * region.peak, coreSearch.silentNovelty);

    for (int j = region.strongSample + 1, below = 0; j <= spanEnd; ++j)
    {
        if (nov (j) >= regionLevel)
        {
            region.end = j;
            below = 0;
        }
        else if (++below >= quietRun)
        {
            region.closed = true;
            break;
        }
    }

    return region;
}

/** Step 6: the oldest clearly strong sample of the region. */
template <typename NoveltyAt>
int oldestStrongSample (const NoveltyRegion& region, NoveltyAt nov) noexcept
{
    const auto h = region.peak;
    const auto onsetLevel = std::max ({ coreSearch.strongShareOfPeak * h, coreSearch.strongShareFloorOfPeak * h, coreSearch.silentNovelty });

    for (int j = region.end; j >= region.strongSample; --j)
        if (nov (j) >= onsetLevel)
            return j;

    return region.strongSample;
}

/** Step 7: the energy point, where a share of the region's novelty has arrived, counted from its old
    end. A region that runs on to the end of a span bounded by the previous onset, without a quiet
    run, has no old end of its own: the steady novelty of the previous hit's tail holds it up, and
    that tail's share of the sum would put the point before this hit began. Such a hit keeps the
    oldest strong sample. (A span with no previous onset ends at the hit's own front start, so
    reaching its end there is the normal case.) */
template <typename NoveltyAt>
int energyPointOf (const NoveltyRegion& region, bool boundedByPrevious, NoveltyAt nov) noexcept
{
    const auto e = region.strongSample;
    float sum = 0.0f;

    for (int j = e; j <= region.end; ++j)
        sum += std::max (0.0f, nov (j) - coreSearch.silentNovelty);

    const auto mergedWithPreviousTail = boundedByPrevious && ! region.closed;

    if (mergedWithPreviousTail || ! (sum > coreSearch.silentNovelty))
        return e;

    float running = 0.0f;

    for (int j = region.end; j >= e; --j)
    {
        running += std::max (0.0f, nov (j) - coreSearch.silentNovelty);

        if (running >= coreSearch.energyShare * sum)
            return j;
    }

    return e;
}

/** Step 8: the front point (strongest weighted front) and the largest front rise and score of the region. */
template <typename FrontScoreAt, typename FrontRiseAt>
FrontMeasures frontMeasuresOf (const NoveltyRegion& region, FrontScoreAt fs, FrontRiseAt fr) noexcept
{
    const auto e = region.strongSample;
    FrontMeasures front;
    front.point = e;
    float bestFront = -1.0f;

    for (int j = e; j <= region.end; ++j)
    {
        const auto score = coreSearch.frontRiseWeight * std::max (0.0f, fr (j)) + fs (j);

        if (score > bestFront)
        {
            bestFront = score;
            front.point = j;
        }

        front.largestRise = std::max (front.largestRise, std::max (0.0f, fr (j)));
        front.largestScore = j == e ? fs (j) : std::max (front.largestScore, fs (j));
    }

    return front;
}

/** The novelty below which a sample is quiet, from the front score floor. */
inline float lowNoveltyOf (const CoreSearchTuning& tuning) noexcept
{
    return std::max (coreSearch.lowNoveltyShareOfScoreFloor * tuning.frontScoreFloor, coreSearch.lowNoveltyFloor);
}

/** Step 9: a sample of the region with real novelty and a strong front confirms the hit. */
template <typename NoveltyAt, typename FrontScoreAt, typename FrontRiseAt>
bool confirmedByFront (const NoveltyRegion& region, const FrontMeasures& front, const CoreSearchTuning& tuning,
                       NoveltyAt nov, FrontScoreAt fs, FrontRiseAt fr) noexcept
{
    const auto strongFs = std::max (coreSearch.strongFrontShareOfLargest * front.largestScore, tuning.frontScoreFloor);
    const auto minNov = std::max (coreSearch.confirmingNoveltyShareOfPeak * region.peak, lowNoveltyOf (tuning));

    for (int j = region.strongSample; j <= region.end; ++j)
        if (nov (j) >= minNov && fs (j) >= strongFs
            && (fr (j) >= coreSearch.confirmingRiseShareOfLargest * front.largestRise
                || fs (j) >= coreSearch.confirmingScoreShareOfLargest * front.largestScore))
            return true;

    return false;
}

/** Step 10: the pending-start override. Its choice is the energy point in every case that gets
    here: a span bounded by the previous onset chooses it, and an unbounded span ends at the pending
    start (the span's end <= the pending start, so that start >= the energy point) and chooses it
    too. The onset stays at the energy point, whatever the walk for a quiet run between the front
    point and the pending start finds. */
template <typename NoveltyAt, typename FrontScoreAt, typename FrontRiseAt>
int afterPendingStartOverride (const SearchSpan& span, const NoveltyRegion& region, const FrontMeasures& front,
                               int searchExtension, int energyPoint, const CoreSearchTuning& tuning,
                               NoveltyAt nov, FrontScoreAt fs, FrontRiseAt fr) noexcept
{
    const auto t = span.pendingStart;

    if (t <= 0 || std::min (std::max (front.point + searchExtension, region.end), span.oldest) < t)
        return energyPoint;

    const auto pendingChoice = span.boundedByPrevious || t >= energyPoint ? energyPoint : t;

    if (t < front.point + 1)
        return pendingChoice;

    const auto lowNov = lowNoveltyOf (tuning);

    for (int k = front.point + 1, quietRun = 0; k <= t; ++k)
    {
        quietRun = nov (k) < lowNov && fs (k) < tuning.frontScoreFloor && fr (k) <= 0.0f ? quietRun + 1 : 0;

        if (quietRun >= tuning.quietRun)
            return energyPoint;
    }

    return pendingChoice;
}
} // namespace onsetsearch
