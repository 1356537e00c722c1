#pragma once
#include <cstdint>

namespace kestorpad
{
/** An accepted hit waiting until the delayed dry signal reaches its onset. */
struct PendingHit
{
    int64_t onsetSample = -1;       // timing sample of the onset
    int64_t hostOnsetSample = -1;   // host timeline sample of the onset, -1 without transport
    int64_t fireStreamSample = -1;  // stream sample at which the hit fires
    float peakLevel = 0.0f;         // level around the onset, raised while waiting
    uint32_t earliestBlock = 0;     // first block counter value it may fire in
    int32_t linkSerial = 0;         // serial in the instance-link registry, 0 when none
};
} // namespace kestorpad
