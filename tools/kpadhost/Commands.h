#pragma once
#include "HostOptions.h"

namespace kpadhost
{
/** Runs a parsed command, prints its JSON report on stdout and returns the exit code. */
int runCommand (const HostOptions& options);

/** Plays the instances in real time with their editors open (the play command). */
int runPlay (const HostOptions& options);
} // namespace kpadhost
