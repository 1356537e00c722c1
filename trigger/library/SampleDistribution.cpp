/*
 * Spreads up to 60 samples over a grid of 12 velocity layers by 5 round robins. distributeSamples
 * drops empty cells, then uses the tag layout if the remaining samples all carry a velocity tag,
 * and the level layout otherwise. Both fill a work grid that reaches the caller's target only on
 * success; only the tag layout can refuse. validateBinTags applies the same limits to file names
 * alone, so a changed rule in placeTaggedCell or collectDistinctTags must still agree with it.
 */
#include "SampleDistribution.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include "FileNameTags.h"

namespace kestorpad::SampleDistribution
{
namespace Messages
{
// The limits are written out in these texts and not built from the matrix constants, so a changed
// grid size needs new wording here too.
const char* const binFull = "BIN full. Maximum 60 samples.";
const char* const velocityTagOutOfRange = "Velocity tag out of range. Use V1-V12.";
const char* const tooManyVelocityLayers = "Too many velocity layers. Maximum 12.";
const char* const roundRobinTagOutOfRange = "Round-robin tag out of range. Use RR1-RR5.";

juce::String duplicateTarget (int velocityTag, int roundRobinTag)
{
    return "Duplicate target: V" + juce::String (velocityTag) + " RR" + juce::String (roundRobinTag) + ".";
}

juce::String tooManyRoundRobins (int velocityTag)
{
    return "Too many round robins for V" + juce::String (velocityTag) + ". Maximum 5.";
}
} // namespace Messages

namespace
{
// The highest tag number, not the number of layers: V3 and V12 alone make two layers. Values 0 to
// 12 pass this limit yet are 13 distinct tags, which is why the layer count is checked separately.
constexpr int maximumVelocityTag = 12;
constexpr float levelTolerance = 1.0e-5f;
constexpr float rmsTolerance = 1.0e-6f;
constexpr float silentLevelDb = -120.0f;

int velocityTagOf (const MatrixCell& cell) noexcept { return cell.sample != nullptr ? cell.sample->velocityTag : 0; }
int roundRobinTagOf (const MatrixCell& cell) noexcept { return cell.sample != nullptr ? cell.sample->roundRobinTag : 0; }
// Values below 1 share the key 0, so they land together in the lowest layer.
int layerTagOf (int velocityTag) noexcept { return juce::jmax (0, velocityTag); }

/** Stable, and safe with an intransitive order: at most 60 cells, so quadratic is fine. */
template <typename ComesBefore>
void insertionSort (CellPool& pool, ComesBefore comesBefore)
{
    // A cell moves left only while it comes strictly before its neighbour, so ties keep their pool
    // order and the loop ends whatever the comparison answers.
    for (size_t i = 1; i < pool.size(); ++i)
        for (size_t j = i; j > 0 && comesBefore (pool[j], pool[j - 1]); --j)
            std::swap (pool[j], pool[j - 1]);
}

// The layer is the tag's position in the sorted list: with tags 3, 7 and 12 in use, 7 gives layer
// 1. A tag above them all gives the list's size.
int layerOfTag (const std::vector<int>& distinctTags, int velocityTag) noexcept
{
    const auto found = std::lower_bound (distinctTags.begin(), distinctTags.end(), layerTagOf (velocityTag));
    return (int) std::distance (distinctTags.begin(), found);
}

MatrixCell& cellAt (MatrixGrid& grid, int layer, int roundRobin) noexcept
{
    // All layers of one round robin lie side by side: layer 2 of round robin 1 is 2 + 12 * 1 = 14.
    return grid[(size_t) (layer + matrixLayerCount * roundRobin)];
}

// The occupied flag is not set here but arrives with the cell; placeTaggedCell relies on it to see
// that a place is taken. source is 1 for the tag layout and 2 for the level layout.
void place (MatrixCell&& cell, MatrixCell& target, int source)
{
    target = std::move (cell);
    target.enabled = true;
    target.source = source;
}

/** Sorted distinct velocity tags (below 1 counted as 0), or false with the reason. */
bool collectDistinctTags (const std::vector<int>& velocityTags, std::vector<int>& distinct, juce::String* error)
{
    distinct.clear();
    for (auto tag : velocityTags)
    {
        if (tag > maximumVelocityTag)
            return setImportError (error, Messages::velocityTagOutOfRange);
        distinct.push_back (layerTagOf (tag));
    }
    // unique removes only neighbouring repeats, and layerOfTag does a binary search, so both need
    // the sorted order.
    std::sort (distinct.begin(), distinct.end());
    distinct.erase (std::unique (distinct.begin(), distinct.end()), distinct.end());

    if ((int) distinct.size() > matrixLayerCount)
        return setImportError (error, Messages::tooManyVelocityLayers);
    return true;
}

bool layOutByTags (CellPool& pool, MatrixGrid& work, juce::String* error)
{
    std::vector<int> velocityTags, distinctTags;
    for (const auto& cell : pool)
        velocityTags.push_back (velocityTagOf (cell));
    if (! collectDistinctTags (velocityTags, distinctTags, error))
        return false;

    insertionSort (pool, comesBeforeInTagOrder);

    // Cells with a round-robin tag claim their places before untagged ones fill the
    // gaps. The tags are read first: a placed cell has been moved from.
    std::vector<bool> hasRoundRobinTag;
    for (const auto& cell : pool)
        hasRoundRobinTag.push_back (roundRobinTagOf (cell) >= 1);

    // With one sample tagged RR2 and two untagged in a layer, the tagged one takes index 1 first
    // and the others then get 0 and 2. Filling the gaps first could put an untagged sample on the
    // tagged place.
    for (const bool roundRobinPass : { true, false })
        for (size_t i = 0; i < pool.size(); ++i)
            if (hasRoundRobinTag[i] == roundRobinPass
                && ! placeTaggedCell (std::move (pool[i]), roundRobinPass, distinctTags, work, error))
                return false;
    return true;
}

void layOutByLevel (CellPool& pool, int priority, MatrixGrid& work)
{
    insertionSort (pool, comesBeforeInLevelOrder);

    const auto n = (int) pool.size();
    // With 13 samples, priority 1 gives 5 per layer, so layers of 5, 5 and 3. Otherwise (13 + 11)
    // / 12 = 2 per layer, so six pairs and a single. At most 60 samples arrive, which keeps the
    // layer index below 12 either way.
    const auto roundRobinsPerLayer = priority == 1 ? juce::jlimit (1, matrixRoundRobinCount, n)
                                                   : juce::jlimit (1, matrixRoundRobinCount, (n + matrixLayerCount - 1) / matrixLayerCount);

    for (int k = 0; k < n; ++k)
        place (std::move (pool[(size_t) k]), cellAt (work, k / roundRobinsPerLayer, k % roundRobinsPerLayer), 2);
}
} // namespace

bool setImportError (juce::String* error, const juce::String& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

bool comesBeforeInTagOrder (const MatrixCell& a, const MatrixCell& b) noexcept
{
    if (velocityTagOf (a) != velocityTagOf (b))
        return velocityTagOf (a) < velocityTagOf (b);

    // Cells without a round-robin tag come after every tagged one.
    const auto roundRobinRank = [] (const MatrixCell& c) { return roundRobinTagOf (c) >= 1 ? roundRobinTagOf (c) : INT_MAX; };
    if (roundRobinRank (a) != roundRobinRank (b))
        return roundRobinRank (a) < roundRobinRank (b);

    if (a.sample != nullptr && b.sample != nullptr && std::abs (a.sample->levelDb - b.sample->levelDb) > levelTolerance)
        return a.sample->levelDb < b.sample->levelDb;

    // The path settles what is left, so equal samples do not depend on the order in which they
    // were added.
    return a.path < b.path;
}

bool comesBeforeInLevelOrder (const MatrixCell& a, const MatrixCell& b) noexcept
{
    const auto level = [] (const MatrixCell& c) { return c.sample != nullptr ? c.sample->levelDb : silentLevelDb; };
    if (std::abs (level (a) - level (b)) > levelTolerance)
        return level (a) < level (b);

    if (std::abs (a.rms - b.rms) > rmsTolerance)
        return a.rms < b.rms;

    return a.path < b.path;
}

// In the round-robin pass the cell's tag must be at least 1, because tag - 1 is used as the grid
// index. A refusal leaves the work grid as it was, but the cell passed in is used up.
bool placeTaggedCell (MatrixCell cell, bool roundRobinPass, const std::vector<int>& distinctTags,
                      MatrixGrid& work, juce::String* error)
{
    const auto velocityTag = velocityTagOf (cell);
    const auto layer = layerOfTag (distinctTags, velocityTag);
    if (layer >= matrixLayerCount)
        return setImportError (error, Messages::tooManyVelocityLayers);

    if (roundRobinPass)
    {
        const auto roundRobinTag = roundRobinTagOf (cell);
        if (roundRobinTag > matrixRoundRobinCount)
            return setImportError (error, Messages::roundRobinTagOutOfRange);

        auto& target = cellAt (work, layer, roundRobinTag - 1);
        if (target.occupied)
            return setImportError (error, Messages::duplicateTarget (velocityTag, roundRobinTag));

        place (std::move (cell), target, 1);
        return true;
    }

    for (int roundRobin = 0; roundRobin < matrixRoundRobinCount; ++roundRobin)
    {
        auto& target = cellAt (work, layer, roundRobin);
        if (! target.occupied)
        {
            place (std::move (cell), target, 1);
            return true;
        }
    }
    return setImportError (error, Messages::tooManyRoundRobins (velocityTag));
}

bool distributeSamples (CellPool pool, int priority, MatrixGrid& target, juce::String* error)
{
    // Missing placeholders and empty cells have nothing to play: they are dropped.
    pool.erase (std::remove_if (pool.begin(), pool.end(),
                                [] (const MatrixCell& c) { return ! c.occupied || c.sample == nullptr; }),
                pool.end());

    if ((int) pool.size() > matrixCellCount)
        return setImportError (error, Messages::binFull);

    MatrixGrid work;
    // A velocity tag of 0 counts as tagged; only negative values mean none. An empty pool passes
    // as well, places nothing, and target is still overwritten with the work grid.
    const bool allVelocityTagged = std::all_of (pool.begin(), pool.end(),
                                                [] (const MatrixCell& c) { return c.sample->velocityTag >= 0; });
    if (allVelocityTagged)
    {
        if (! layOutByTags (pool, work, error))
            return false;
    }
    else
    {
        layOutByLevel (pool, priority, work);
    }

    std::move (work.begin(), work.end(), target.begin());
    return true;
}

bool validateBinTags (const juce::StringArray& acceptedFiles, int mode, juce::String* error)
{
    if (acceptedFiles.size() > matrixCellCount)
        return setImportError (error, Messages::binFull);
    if (mode == 1)
        return true;   // the manual fill needs no tags

    std::vector<FileNameTags::Tags> tags;
    for (const auto& path : acceptedFiles)
        tags.push_back (FileNameTags::readTags (path));

    // One path without a velocity tag lifts the tag limits for the whole set, so V13 next to an
    // untagged file is accepted, just as distributeSamples would then go by level.
    if (std::any_of (tags.begin(), tags.end(), [] (const auto& t) { return t.velocity < 0; }))
        return true;   // the level layout takes any set

    // In list order, each path's velocity tag before its round-robin tag.
    std::vector<int> velocityTags;
    for (const auto& t : tags)
    {
        if (t.velocity > maximumVelocityTag)
            return setImportError (error, Messages::velocityTagOutOfRange);
        if (t.roundRobin > matrixRoundRobinCount)
            return setImportError (error, Messages::roundRobinTagOutOfRange);
        velocityTags.push_back (t.velocity);
    }

    std::vector<int> distinctTags;
    if (! collectDistinctTags (velocityTags, distinctTags, error))
        return false;

    std::array<std::array<bool, matrixRoundRobinCount>, matrixLayerCount> marked {};
    std::array<int, matrixLayerCount> untagged {};
    for (const auto& t : tags)
    {
        const auto layer = (size_t) layerOfTag (distinctTags, t.velocity);
        if (t.roundRobin >= 1)
        {
            auto& entry = marked[layer][(size_t) (t.roundRobin - 1)];
            if (entry)
                return setImportError (error, Messages::duplicateTarget (t.velocity, t.roundRobin));
            entry = true;
        }
        else
        {
            ++untagged[layer];
        }
    }

    for (size_t layer = 0; layer < distinctTags.size(); ++layer)
    {
        // Untagged files can take any gap, so only the sum matters: RR1 and RR3 plus four untagged
        // make 6, one more than a layer holds.
        const auto used = untagged[layer] + (int) std::count (marked[layer].begin(), marked[layer].end(), true);
        if (used > matrixRoundRobinCount)
            return setImportError (error, Messages::tooManyRoundRobins (distinctTags[layer]));
    }
    return true;
}
} // namespace kestorpad::SampleDistribution
