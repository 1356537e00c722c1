#pragma once
#include <cstdint>

/** The rule that gave an accepted hit its onset: the last dating step that moved it, or where the
    onset came from when no step did. The debug log writes its name; the audio thread keeps only
    this index. */
enum class DatingRule : uint8_t
{
    none,                  // no hit dated yet
    trackerOnset,          // no confirmed search: the front tracker's own onset
    unconfirmedFirstLobe,  // no confirmed search: the first lobe or building body ahead of the tracker's onset
    unconfirmedSwellStart, // no confirmed search: the start of a body that swelled over the look-ahead
    searchPoint,           // the search's energy point, no step moved it
    newestSample,
    ownAttackShare,
    buildingBody,
    lowBuildingBody,
    beaterClick,
    firstLobe,
    darkLead,
    leadCycles,
    belowDeepBody,
    ownReopen,
    hiddenAttack,
    pastWeakFirstHalfCycle,
    crestStart,
    tailCrest,
    bodyReopenAttack,
    pastWeakLeadHalfCycle,
    frontAhead,
    clickAheadOfPlateau,
    clickSpike,
    snareLeadIn,
    slowAttackFront,       // a slow attack dated back to the front its tracker followed
    count
};

namespace onsetsearch
{
/** An onset's back offset and the rule that gave it. */
struct DatedOnset
{
    int back = 0;
    DatingRule rule = DatingRule::searchPoint;
};
} // namespace onsetsearch

/** The rule's name as the debug log writes it ("own-attack-share", ...); "unknown" out of range. */
const char* datingRuleName (DatingRule rule) noexcept;
