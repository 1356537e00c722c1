#pragma once
#include "UserPresetsFile.h"

// Several copies of the program may run at once, each with the presets list
// it read. Before a copy rewrites the file it merges what the others wrote in
// the meantime, so no copy erases another's presets; for one preset name
// changed by two copies, the later save wins.
namespace zolvadeck::presetsmerge
{
// mine: this copy's list with its change; lastSeen: the file's presets as this
// copy last read or wrote them; onDisk: the file's presets now. The result is
// mine, in its order, where every preset this copy left as it was takes the
// file's present version (or goes, when another copy deleted it), followed by
// the presets other copies added.
std::vector<UserPreset> merge (const std::vector<UserPreset>& onDisk, const std::vector<UserPreset>& lastSeen,
                               const std::vector<UserPreset>& mine);
} // namespace zolvadeck::presetsmerge
