#pragma once

#include <functional>

// Turns SIGINT, SIGTERM and SIGHUP into a quit request on the message thread,
// so that Ctrl+C, a polite kill and a closed terminal pass the same quit guard
// as a window close. The signal handler only writes a byte into a pipe that
// the message loop watches. One instance at a time; the default signal
// actions return when it goes.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequested);
    ~QuitSignals();

private:
    void drainPipe();

    std::function<void()> onQuitRequested;
    int pipeFds[2] { -1, -1 };

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;
};
