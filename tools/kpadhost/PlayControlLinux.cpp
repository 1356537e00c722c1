// Linux: SIGTERM and SIGINT ask for an orderly stop.
#include "PlayControl.h"
#include <csignal>

namespace kpadhost
{
namespace
{
// The handler can interrupt the program at any point, so it does nothing but store to a volatile
// sig_atomic_t.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void noteStopSignal (int) { stopSignal = 1; }

struct sigaction previousTerm {}, previousInt {};
} // namespace

PlayControl::PlayControl (juce::File controlFile) : file (std::move (controlFile))
{
    // Cleared before the handlers go in: an earlier playback's stop does not carry over, and a
    // signal arriving during setup is kept.
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset (&action.sa_mask);
    sigaction (SIGTERM, &action, &previousTerm);
    sigaction (SIGINT, &action, &previousInt);
}

PlayControl::~PlayControl()
{
    sigaction (SIGTERM, &previousTerm, nullptr);
    sigaction (SIGINT, &previousInt, nullptr);
}

bool PlayControl::stopSignalled() const noexcept
{
    return stopSignal != 0;
}
} // namespace kpadhost
