#pragma once
#include "HostOptions.h"

namespace kpadhost
{
/** Runs a parsed command, prints its JSON report on stdout and returns the exit code. */
int runCommand (const HostOptions& options);

/** The output file of instance k (1-based) of n: the given name itself, or "<stem>-k.wav". */
juce::File outputFileForInstance (const juce::File& output, int instance, int numInstances);
} // namespace kpadhost
