#pragma once
#include "HitFiring.h"
#include "PendingHitQueue.h"

namespace kestorpad
{
/** What the per-sample pending stage did. */
struct PendingStageResult
{
    enum class Action { none, droppedNothingLoaded, droppedMasked, fireAttempted };
    Action action = Action::none;
    float displayPendingHitLevel = 0.0f;
    FiredHit fired;   // valid when action is fireAttempted and fired.fired is true
};

/** Link flags a due hit gets in the registry. */
enum PendingLinkFlags : int { linkFlagFired = 2, linkFlagMasked = 4 };

/** The slot controls themselves, or a function that reads them: the stage reads
    them only when a hit fires, not every sample. */
inline const SlotControls& takeSlotControls (const SlotControls& controls) noexcept { return controls; }

template <typename ReadControls>
SlotControls takeSlotControls (const ReadControls& read) noexcept { return read(); }

/** Per sample, after the front end: raises the waiting levels and fires or drops
    at most one due hit. Link supplies raiseLinkedHitVelocity (serial, level),
    isMaskedByLinkedHit (hostOnset, level) -> bool and
    updateLinkedHitFlags (serial, setFlags, clearFlags). Controls is a SlotControls
    or a function returning one. */
template <typename Link, typename Controls>
PendingStageResult runPendingStage (PendingHitQueue& queue, HitFiring& firing, Link& link,
                                    const VoicePool::BlockSets& sets, bool anyLoaded, const Controls& controls,
                                    float rawInputPeak, int64_t streamSample, int64_t timingSample,
                                    uint32_t blockCounter) noexcept
{
    PendingStageResult result;
    queue.raiseLevels (rawInputPeak, [&link] (int32_t serial, float level) { link.raiseLinkedHitVelocity (serial, level); });

    const auto* head = queue.peek();
    if (head == nullptr)
        return result;
    result.displayPendingHitLevel = head->peakLevel;

    const auto* due = queue.dueHead (streamSample, blockCounter);
    if (due == nullptr)
        return result;
    const PendingHit hit = *due;

    if (! anyLoaded)
    {
        queue.pop();
        result.action = PendingStageResult::Action::droppedNothingLoaded;
        return result;
    }
    if (link.isMaskedByLinkedHit (hit.hostOnsetSample, hit.peakLevel))
    {
        link.updateLinkedHitFlags (hit.linkSerial, linkFlagMasked, linkFlagFired);
        queue.pop();
        result.action = PendingStageResult::Action::droppedMasked;
        result.displayPendingHitLevel = 0.0f;
        return result;
    }

    link.updateLinkedHitFlags (hit.linkSerial, linkFlagFired, linkFlagMasked);
    result.fired = firing.fire (hit, sets, takeSlotControls (controls), timingSample);
    queue.pop();
    result.action = PendingStageResult::Action::fireAttempted;
    return result;
}
} // namespace kestorpad
