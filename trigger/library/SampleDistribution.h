#pragma once
#include "SlotState.h"
#include <vector>

namespace kestorpad
{
using CellPool = std::vector<MatrixCell>;

/** Lays a pool of samples out over a slot's 12 x 5 automatic grid: by the
    velocity and round-robin tags of their file names when every sample carries
    a velocity tag, otherwise by loudness. Works only on what it is given and
    takes no lock. */
namespace SampleDistribution
{
namespace Messages
{
extern const char* const binFull;
extern const char* const velocityTagOutOfRange;
extern const char* const tooManyVelocityLayers;
extern const char* const roundRobinTagOutOfRange;
juce::String duplicateTarget (int velocityTag, int roundRobinTag);
juce::String tooManyRoundRobins (int velocityTag);
} // namespace Messages

/** Stores message into error when given; always false, so a failure reads `return setImportError (...)`. */
bool setImportError (juce::String* error, const juce::String& message);

/** Consumes the pool. On success target receives the new layout (all 60 cells)
    and the result is true; on failure target is untouched and error (when given)
    receives the reason. priority 1 fills round robins first. */
bool distributeSamples (CellPool pool, int priority, MatrixGrid& target, juce::String* error);

/** One step of the tagged layout: places a cell whose round-robin tag is set
    (roundRobinPass) at its tagged place, or any other cell into the first free
    round robin of its layer. distinctTags is the sorted list of velocity tags in use. */
bool placeTaggedCell (MatrixCell cell, bool roundRobinPass, const std::vector<int>& distinctTags,
                      MatrixGrid& work, juce::String* error);

/** Before any decoding: can these paths be laid out in a slot of this mode?
    Refuses exactly what the tagged layout would refuse for the same files. */
bool validateBinTags (const juce::StringArray& acceptedFiles, int mode, juce::String* error);

/** The orders of the two layouts; both are applied with a stable insertion sort
    because their tolerances make them intransitive. */
bool comesBeforeInTagOrder (const MatrixCell& a, const MatrixCell& b) noexcept;
bool comesBeforeInLevelOrder (const MatrixCell& a, const MatrixCell& b) noexcept;
} // namespace SampleDistribution
} // namespace kestorpad
