/*
 * On Windows, flushes pending repaints of every window from a 60 Hz timer; elsewhere no timer is
 * made.
 */
#include "RepaintPump.h"

namespace
{
#if JUCE_WINDOWS
class PendingRepaints final : public juce::Timer
{
public:
    PendingRepaints() { startTimerHz (60); }
    ~PendingRepaints() override { stopTimer(); }

private:
    void timerCallback() override
    {
        // Peers are looked up on each tick, so windows opened later are covered too.
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                peer->performAnyPendingRepaintsNow();
    }
};
#endif
} // namespace

RepaintPump::RepaintPump()
{
   #if JUCE_WINDOWS
    timer = std::make_unique<PendingRepaints>();
   #endif
}

RepaintPump::~RepaintPump() = default;
