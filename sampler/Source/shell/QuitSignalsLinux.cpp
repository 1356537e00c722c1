/*
 * Carries signals to the message thread through a non-blocking pipe: forwardSignal writes a byte,
 * the event loop sees it and drainPipe calls the callback.
 */
#include "QuitSignals.h"
#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
std::atomic<int> signalWriteFd { -1 };

void forwardSignal (int)
{
    // The write may change errno, which the interrupted code could be about to read.
    const auto savedErrno = errno;
    const char byte = 1;
    if (const auto fd = signalWriteFd.load(); fd >= 0)
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    errno = savedErrno;
}

void setHandler (void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaction (signalNumber, &action, nullptr);
}
} // namespace

QuitSignals::QuitSignals (std::function<void()> callback) : onQuitRequested (std::move (callback))
{
    // Without a pipe no handler is installed, so the signals keep their current actions.
    if (::pipe2 (pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeFds[0] = pipeFds[1] = -1;
        return;
    }

    signalWriteFd = pipeFds[1];
    juce::LinuxEventLoop::registerFdCallback (pipeFds[0], [this] (int) { drainPipe(); });
    setHandler (forwardSignal);
}

QuitSignals::~QuitSignals()
{
    if (pipeFds[0] < 0)
        return;

    // Handlers go first, so no new signal writes to a descriptor about to be closed.
    setHandler (SIG_DFL);
    signalWriteFd = -1;
    juce::LinuxEventLoop::unregisterFdCallback (pipeFds[0]);
    ::close (pipeFds[0]);
    ::close (pipeFds[1]);
}

void QuitSignals::drainPipe()
{
    char bytes[64];
    bool requested = false;

    // Empties the pipe, so several waiting signals make one request.
    while (::read (pipeFds[0], bytes, sizeof (bytes)) > 0)
        requested = true;

    if (requested && onQuitRequested)
        onQuitRequested();
}
