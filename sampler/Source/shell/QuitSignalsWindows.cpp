#include "QuitSignals.h"

// A Windows GUI program has no console and gets no signals: closing, logging off and shutting down
// reach it as window messages, which the application object already turns into quit requests.
QuitSignals::QuitSignals (std::function<void()> callback) : onQuitRequested (std::move (callback)) {}

QuitSignals::~QuitSignals() = default;

void QuitSignals::drainPipe() {}
