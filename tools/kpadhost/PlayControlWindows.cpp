// Windows: Ctrl+C, Ctrl+Break and closing the console ask for an orderly stop, as does SIGTERM
// raised inside the process.
#include "PlayControl.h"
#include <atomic>
#include <csignal>
#include <windows.h>

namespace kpadhost
{
namespace
{
std::atomic<bool> stopRequested { false };

BOOL WINAPI noteConsoleStop (DWORD event)
{
    switch (event)
    {
        case CTRL_C_EVENT: case CTRL_BREAK_EVENT: case CTRL_CLOSE_EVENT:
            stopRequested = true;
            return TRUE;
        default:
            return FALSE;
    }
}

extern "C" void noteStopSignal (int) { stopRequested = true; }

using SignalHandler = void (*) (int);
SignalHandler previousTerm = SIG_DFL;
} // namespace

PlayControl::PlayControl (juce::File controlFile) : file (std::move (controlFile))
{
    stopRequested = false;
    ::SetConsoleCtrlHandler (noteConsoleStop, TRUE);
    previousTerm = std::signal (SIGTERM, noteStopSignal);
}

PlayControl::~PlayControl()
{
    std::signal (SIGTERM, previousTerm);
    ::SetConsoleCtrlHandler (noteConsoleStop, FALSE);
}

bool PlayControl::stopSignalled() const noexcept
{
    return stopRequested;
}
} // namespace kpadhost
