/*
 * Does nothing, as there is no X connection to wake here.
 */
#include "XEventWake.h"

namespace kpadhost
{
void wakeEventReading (juce::ComponentPeer*)
{
}
} // namespace kpadhost
